/*
 * Checks the wsprintfA and wvsprintfA formatting rules by comparing whole output strings. Most
 * cases pass through a small template that formats into a local buffer and also checks the
 * returned length. The cases about the output limit call the function directly with a larger
 * buffer, so that a missing limit shows up as a wrong length or text.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Larger than the 1023 characters and a NUL that one call may produce, because wsprintfA is
    // given no buffer size and cannot check it.
    char out[1100];
    int length = wsprintfA(out, format, args...);
    EXPECT_EQ(length, static_cast<int>(std::string(out).size())) << format;
    return out;
}

TEST(Wsprintf, Win32Conversions) {
    EXPECT_EQ(Format("'%s' cannot be used", "my dsn"), "'my dsn' cannot be used");
    EXPECT_EQ(Format("%s: Returning Status: %ld", "UtilsIfc", 8020), "UtilsIfc: Returning Status: 8020");
    EXPECT_EQ(Format("%d %i %u", -5, 42, 3000000000u), "-5 42 3000000000");
    EXPECT_EQ(Format("%ld %lu", -1, 4294967295u), "-1 4294967295");
    EXPECT_EQ(Format("%x %X %lx", 0xbeef, 0xbeef, 255), "beef BEEF ff");
    EXPECT_EQ(Format("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%s\\%s", "C:\\WINDOWS", "odbccp32.dll"), "C:\\WINDOWS\\odbccp32.dll");
}

TEST(Wsprintf, WidthFlagsAndPrecision) {
    EXPECT_EQ(Format("[%5d]", 42), "[   42]");
    EXPECT_EQ(Format("[%-5d]", 42), "[42   ]");
    // The sign counts towards the width: '-', two zeros and "42" fill the five places, with the
    // zeros after the sign.
    EXPECT_EQ(Format("[%05d]", -42), "[-0042]");
    EXPECT_EQ(Format("[%08X]", 0xFEEF04BDu), "[FEEF04BD]");
    EXPECT_EQ(Format("[%6s]", "ab"), "[    ab]");
    EXPECT_EQ(Format("[%-6s]", "ab"), "[ab    ]");
    EXPECT_EQ(Format("[%.3s]", "abcdef"), "[abc]");
    EXPECT_EQ(Format("[%#x]", 255), "[0xff]");
}

// A Win32 long is 32 bits: "%ld" shows a 32-bit value even when a 64-bit one was passed.
TEST(Wsprintf, LongIsThirtyTwoBits) {
    EXPECT_EQ(Format("%ld", static_cast<LONG>(-2)), "-2");
    // 0x100000005 is 2^32 + 5, so its low 32 bits are 5.
    EXPECT_EQ(Format("%ld", 0x100000005L), "5");
}

TEST(Wsprintf, OddInputIsHandledTheWin32Way) {
    EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(Format("%q|"), "q|") << "an unknown conversion is the character itself";
    EXPECT_EQ(Format("end%"), "end");
}

TEST(Wsprintf, OutputStopsAt1023CharactersAndANul) {
    std::string longText(2000, 'a');
    char out[2100];
    EXPECT_EQ(wsprintfA(out, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::string(out), std::string(1023, 'a'));
}

TEST(Wsprintf, CutFallsOnACharacterBoundary) {
    // The multibyte rule depends on the process's locale, so without a UTF-8 one the byte counts
    // below would not hold.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    std::string text = std::string(1022, 'a') + "\xC3\x84\xC3\x96";  // ÄÖ after 1022 bytes
    char out[2100];
    EXPECT_EQ(wsprintfA(out, "%s", text.c_str()), 1022) << "Ä would end at byte 1024, one too many";
    EXPECT_EQ(std::string(out), std::string(1022, 'a'));
    // Skipping one 'a' leaves 1021 bytes, and the two bytes of Ä bring it to exactly 1023.
    EXPECT_EQ(wsprintfA(out, "%s", text.c_str() + 1), 1023) << "here it ends at byte 1023 and fits";
    // Precision counts bytes too: Ä takes two of the three, and Ö would need a fourth, so it is
    // dropped whole.
    EXPECT_EQ(Format("[%.3s]", "\xC3\x84\xC3\x96"), "[\xC3\x84]");
    std::setlocale(LC_ALL, "C");
}

TEST(Wsprintf, VaListForm) {
    // A va_list can only be started inside a variadic function, so this lambda stands between the
    // test and wvsprintfA.
    auto call = [](char* out, const char* format, ...) {
        va_list args;
        va_start(args, format);
        int length = wvsprintfA(out, format, args);
        va_end(args);
        return length;
    };
    char out[64];
    EXPECT_EQ(call(out, "%s=%d", "n", 7), 3);
    EXPECT_STREQ(out, "n=7");
}

}  // namespace
