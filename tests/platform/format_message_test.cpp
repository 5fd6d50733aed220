/*
 * Checks FormatMessageA against the system's message table, together with the LocalFree that
 * releases what it allocates. Cases about codes and languages go through one helper, which clears
 * the last error, lets the system allocate, and returns length, error and text by value so that a
 * test has nothing left to free. The other cases call the function directly, because they are
 * about the caller's own buffer, the least size of an allocation and the flags that are refused.
 * The last error is shared state of the thread, so each check of it belongs to the call just
 * before it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr DWORD kErrorMessageNotFound = 317;
constexpr DWORD kErrorLanguageNotFound = 1815;
// MAKELANGID puts the sublanguage above the low ten bits, so neutral (0) with default (1) gives
// 0x0400. That is not the plain 0 some calls below pass, although both must find the text.
constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

// The call as a caller of the system's table makes it: the system allocates the buffer.
struct Described {
    DWORD length = 0;
    DWORD error = 0;
    std::string text;
};

Described Describe(DWORD code, DWORD language = kUserDefaultLanguage) {
    Described result;
    // Stays null when the call fails and allocates nothing, which is how the code below tells
    // whether there is a block to free.
    LPSTR buffer = nullptr;
    SetLastError(ERROR_SUCCESS);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer,
    // hence the cast. The size is then the least number of characters to allocate, and 0 asks for
    // no minimum.
    result.length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                                   language, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    // Taken before LocalFree runs, since a later call could overwrite the thread's last error.
    result.error = GetLastError();
    if (buffer != nullptr) {
        // Copies up to the first NUL, so comparing this size with the returned length also shows
        // that the length leaves out the NUL and that no NUL lies inside the text.
        result.text = buffer;
        EXPECT_EQ(LocalFree(buffer), nullptr);
    }
    return result;
}

TEST(FormatMessage, DescribesEveryCodeTheLayerSets) {
    const DWORD codes[] = {ERROR_SUCCESS,          ERROR_FILE_NOT_FOUND,    ERROR_PATH_NOT_FOUND,
                           ERROR_ACCESS_DENIED,    ERROR_INVALID_HANDLE,    ERROR_NOT_ENOUGH_MEMORY,
                           ERROR_NOT_SAME_DEVICE,  ERROR_NO_MORE_FILES,     ERROR_INVALID_PARAMETER,
                           ERROR_INSUFFICIENT_BUFFER, ERROR_MOD_NOT_FOUND,  ERROR_PROC_NOT_FOUND,
                           ERROR_ALREADY_EXISTS,   ERROR_BAD_EXE_FORMAT,    ERROR_RESOURCE_NAME_NOT_FOUND,
                           ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_LOCK_VIOLATION, ERROR_NOT_SUPPORTED,
                           ERROR_INVALID_WINDOW_HANDLE, ERROR_INVALID_INDEX, ERROR_CONTROL_ID_NOT_FOUND,
                           ERROR_NOT_CHILD_WINDOW, 31, 32, 80, 112, 145, 206};
    for (DWORD code : codes) {
        Described described = Describe(code);
        EXPECT_EQ(described.length, described.text.size()) << code;
        // More than one character means there is text besides the newline. The assertion has to
        // stop the test here, because back() on an empty string is undefined.
        ASSERT_GT(described.text.size(), 1u) << code;
        EXPECT_EQ(described.text.back(), '\n') << code << ": a sentence appended starts a line of its own";
    }
    EXPECT_EQ(Describe(ERROR_FILE_NOT_FOUND).text, "The file cannot be found.\n");
    EXPECT_NE(Describe(ERROR_FILE_NOT_FOUND).text, Describe(ERROR_PATH_NOT_FOUND).text);
    EXPECT_EQ(Describe(ERROR_ACCESS_DENIED, 0).text, Describe(ERROR_ACCESS_DENIED).text) << "language 0: any";
}

TEST(FormatMessage, UnknownCodeOrLanguageGivesNoText) {
    struct Case {
        DWORD code;
        DWORD language;
        DWORD error;
    };
    // Two causes of failure with different errors: a code the table lacks, at a small value and at
    // the largest DWORD, and a known code in a language it lacks, where MAKELANGID(0x07, 0x01) is
    // 0x0407.
    const Case cases[] = {
        {4242, kUserDefaultLanguage, kErrorMessageNotFound},
        {0xFFFFFFFFu, kUserDefaultLanguage, kErrorMessageNotFound},
        {ERROR_FILE_NOT_FOUND, MAKELANGID(0x07, 0x01), kErrorLanguageNotFound},  // German
    };
    for (const auto& c : cases) {
        Described described = Describe(c.code, c.language);
        EXPECT_EQ(described.length, 0u) << c.code;
        EXPECT_EQ(described.text, "") << c.code << ": no buffer is handed out";
        EXPECT_EQ(described.error, c.error) << c.code;
    }
    EXPECT_EQ(Describe(ERROR_FILE_NOT_FOUND, MAKELANGID(0x09, 0x02)).text, "The file cannot be found.\n")
        << "any English";
}

TEST(FormatMessage, CallersBufferMustHoldTheTextAndItsNul) {
    const std::string expected = "The file cannot be found.\n";
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    // The text has 26 characters, so 27 bytes hold it with its NUL and buffer[27] is the first
    // byte that must keep its '#'.
    DWORD exact = static_cast<DWORD>(expected.size() + 1);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, exact, nullptr),
              expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(buffer[exact], '#') << "nothing written past the size given";

    std::memset(buffer, '#', sizeof buffer);
    // One byte less, 26, has room for the characters but not for the NUL. The call fails as a
    // whole instead of cutting the text, so even the first byte is still '#'.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, exact - 1, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buffer[0], '#');
}

TEST(FormatMessage, AllocatedBufferHasAtLeastTheSizeAsked) {
    LPSTR buffer = nullptr;
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                             ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPSTR>(&buffer), 300, nullptr),
              0u);
    ASSERT_NE(buffer, nullptr);
    buffer[299] = 'x';  // the sanitizer build catches a block smaller than asked
    EXPECT_EQ(LocalFree(buffer), nullptr);
}

TEST(FormatMessage, OnlyTheSystemsTableIsServed) {
    char buffer[64];
    // The first two name no source for the text at all. The last two add a second source to the
    // system's table, and are refused instead of falling back to it.
    const DWORD flags[] = {0, FORMAT_MESSAGE_ALLOCATE_BUFFER, FORMAT_MESSAGE_FROM_SYSTEM | 0x400 /* from a string */,
                           FORMAT_MESSAGE_FROM_SYSTEM | 0x800 /* from a module */};
    for (DWORD f : flags) {
        EXPECT_EQ(FormatMessageA(f, "text", ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer, nullptr), 0u) << f;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << f;
    }
}

// LocalFree returns null on success and the handle itself on failure, so a null argument counts as
// success and a stack address comes back unchanged.
TEST(LocalFree, RefusesWhatTheLayerDidNotAllocate) {
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    int onTheStack = 0;
    EXPECT_EQ(LocalFree(&onTheStack), &onTheStack);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
