// LoadStringA on the program's own table, compiled from scripts/test_strings.rc; the text rules
// of the library: the cut at a character boundary, CharNextA, and the locale of its own that an
// activation context gives it.
#include <windows.h>

#include <talwin/resources.h>
#include <talwin/text.h>

#include <gtest/gtest.h>

#include <test_env.h>

#include <locale.h>

#include <clocale>
#include <string>

#include "scripts/test_ids.h"

namespace {

// Checks how texts are loaded, cut and stepped through under different locales. The fixture
// registers the program's compiled string table before each test and takes it away afterwards, and
// Load wraps LoadStringA with checks of its bounds and its length. The locale is state shared by
// the whole process, so tests that change it return it to "C", while the activation context test
// expects the thread's own locale to change and the process's to stay.
class LoadStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = talwin::ModuleFromAddress(&gModuleResources);
        ASSERT_NE(module_, nullptr);
        talwin::RegisterModuleResources(module_, &gModuleResources);
    }
    void TearDown() override {
        talwin::UnregisterModuleResources(module_);
        std::setlocale(LC_ALL, "C");
    }
    // The size counts the terminating NUL, so the default leaves room for 512 bytes of text. Four
    // spare bytes filled with '#' follow the part that LoadStringA is told about, and the first of
    // them must survive the call.
    std::string Load(UINT id, int size = 513) {
        std::string buffer(static_cast<size_t>(size) + 4, '#');
        int length = LoadStringA(module_, id, buffer.data(), size);
        EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "written beyond the buffer";
        std::string text = buffer.c_str();
        // The returned length leaves out the NUL.
        EXPECT_EQ(length, static_cast<int>(text.size()));
        return text;
    }
    HMODULE module_ = nullptr;
};

TEST_F(LoadStringTest, CompiledScriptKeepsItsTextsAndEscapes) {
    EXPECT_EQ(Load(IDS_PLAIN), "plain text");
    EXPECT_EQ(Load(IDS_ESCAPES), "line\nbreak \\ backslash \"quoted\" \"doubled\" tab\there AA");
    EXPECT_EQ(Load(IDS_UMLAUTS), "\xC3\x84\xC3\x96\xC3\x9C");
    EXPECT_EQ(Load(IDS_HEX), "hex id");
    EXPECT_EQ(Load(200), "second table");
}

TEST_F(LoadStringTest, MissingStringOrModuleGivesZero) {
    char buffer[16] = "unchanged";
    EXPECT_EQ(LoadStringA(module_, 9999, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadStringA(module_, IDS_EMPTY, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // The address of a local variable serves as a module handle that was not registered.
    int other = 0;
    EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(&other), IDS_PLAIN, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadStringA(module_, IDS_PLAIN, buffer, 0), 0);
    // TearDown unregisters the same module again after this.
    talwin::UnregisterModuleResources(module_);
    EXPECT_EQ(LoadStringA(module_, IDS_PLAIN, buffer, sizeof buffer), 0) << "unregistered";
}

TEST_F(LoadStringTest, ShortBufferCutsAtACharacterBoundary) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    struct Case {
        int size;
        std::string text;
    };
    // Each umlaut takes two bytes and the NUL one. Size 7 holds all three; size 6 leaves five
    // bytes, enough for two umlauts and half a third, which is dropped; size 2 leaves one byte,
    // too few for the first.
    const Case cases[] = {
        {7, "\xC3\x84\xC3\x96\xC3\x9C"},
        {6, "\xC3\x84\xC3\x96"},
        {5, "\xC3\x84\xC3\x96"},
        {4, "\xC3\x84"},
        {2, ""},
        {1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Load(IDS_UMLAUTS, c.size), c.text) << "buffer " << c.size;
    EXPECT_EQ(Load(IDS_PLAIN, 6), "plain");
}

TEST_F(LoadStringTest, InTheCLocaleEveryByteIsACharacter) {
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    // Three bytes are left beside the NUL, and the cut may now fall inside the second umlaut.
    EXPECT_EQ(Load(IDS_UMLAUTS, 4), "\xC3\x84\xC3");
}

TEST(TextFit, CutsWhereACharacterEnds) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    std::string text = std::string(510, 'a') + euro + "tail";
    // The limit here is text bytes without the NUL. The euro sign fills bytes 510 to 512, so a
    // limit of 512 would split it and falls back to 510, while 513 takes it whole.
    EXPECT_EQ(TextFitLength(text.c_str(), 512), 510u);
    EXPECT_EQ(TextFitLength(text.c_str(), 513), 513u);
    EXPECT_EQ(TextFitLength("short", 512), 5u);
    EXPECT_EQ(TextFitLength(nullptr, 512), 0u);
    // A byte that starts no character stands for itself; a cut never needs to drop it.
    EXPECT_EQ(TextFitLength("ab\xFF" "cd", 4), 4u);

    std::string cut = text;
    EXPECT_EQ(CutTextToFit(cut.data(), 512), 510u);
    // The cut is made in the buffer and the string object keeps its old size, hence the comparison
    // through c_str().
    EXPECT_EQ(std::string(cut.c_str()), std::string(510, 'a'));

    char dest[513];
    // This size includes the NUL: 513 leaves 512 for text, which again falls back to 510.
    EXPECT_EQ(CopyTextToFit(dest, sizeof dest, text.c_str()), 510u);
    EXPECT_EQ(std::string(dest), std::string(510, 'a'));
    char one[1] = {'#'};
    EXPECT_EQ(CopyTextToFit(one, 1, "abc"), 0u);
    EXPECT_EQ(one[0], '\0');
    std::setlocale(LC_ALL, "C");
}

TEST(CharNext, StepsOneCharacterOfTheThreadsLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // The characters start at offsets 0, 1, 4 and 5, and the NUL is at 6.
    const char text[] = "a\xE2\x82\xAC\xFF\xC3";  // a, euro sign, a stray byte, an incomplete character
    const char* p = text;
    EXPECT_EQ(CharNextA(p) - p, 1);
    p = CharNextA(p);
    EXPECT_EQ(CharNextA(p) - p, 3) << "the euro sign whole";
    p = CharNextA(p);
    EXPECT_EQ(CharNextA(p) - p, 1) << "a byte that starts no character";
    p = CharNextA(p);
    EXPECT_EQ(CharNextA(p), text + sizeof(text) - 1) << "an incomplete character runs to the end";
    EXPECT_EQ(CharNextA(text + sizeof(text) - 1), text + sizeof(text) - 1) << "the NUL stays";

    std::setlocale(LC_ALL, "C");
    const char euro[] = "\xE2\x82\xAC";
    EXPECT_EQ(CharNextA(euro) - euro, 1) << "in C every byte is a character";
}

TEST(ActivationContext, GivesTheThreadTheUsersLocaleAndPutsTheCallersBack) {
    testenv::ScopedEnv userLocale("LC_ALL", "POSIX");
    ACTCTXA request{};
    request.cbSize = sizeof(request);
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    // Passing 0 asks for the thread's locale without changing it. Starting from the global one
    // gives the last deactivation something definite to return to.
    ASSERT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);

    ULONG_PTR outer = 0;
    ULONG_PTR inner = 0;
    ASSERT_TRUE(ActivateActCtx(context, &outer));
    // MB_CUR_MAX follows the thread's locale, so it tells UTF-8 from the one-byte "C" locale.
    EXPECT_EQ(MB_CUR_MAX, 6u) << "POSIX reads as C.UTF-8";
    ASSERT_TRUE(ActivateActCtx(context, &inner));
    // Activations are undone in reverse order, each with the cookie that its own activation filled
    // in.
    EXPECT_TRUE(DeactivateActCtx(0, inner));
    EXPECT_EQ(MB_CUR_MAX, 6u) << "still active: the inner activation put the outer one back";
    EXPECT_TRUE(DeactivateActCtx(0, outer));
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the process's locale was never touched";

    ReleaseActCtx(context);
    EXPECT_FALSE(ActivateActCtx(context, &outer)) << "released";
    // Its cbSize is left at 0, smaller than the structure.
    ACTCTXA tooSmall{};
    EXPECT_EQ(CreateActCtxA(&tooSmall), INVALID_HANDLE_VALUE);
}

}  // namespace
