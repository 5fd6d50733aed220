// The library's text as it goes over the wire: always valid UTF-8, whatever bytes a window
// holds, so that the desktop program never meets a broken character.
#include <wire_text.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using talwin::graphical::ToWireText;
using talwin::graphical::Utf8FromWide;

TEST(WireText, ValidTextGoesAsItStandsAndEveryBrokenSequenceBecomesOneReplacement) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string text, sent;
    } cases[] = {
        {"", ""},
        {"Caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80"},
        {"a\xFF" "b", "a" + replacement + "b"},
        {"\xC0\xAF", replacement + replacement},                  // an overlong "/"
        {"\xED\xA0\x80", replacement + replacement + replacement},  // a surrogate
        {"x\xE2\x82", "x" + replacement + replacement},            // cut short
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // beyond U+10FFFF
    };
    for (const auto& each : cases) EXPECT_EQ(ToWireText(each.text), each.sent) << each.text;
}

TEST(WireText, WideTextBecomesUtf8) {
    EXPECT_EQ(Utf8FromWide(L"\u00AB OK \u00BB \u2026 \U0001F600"), "\xC2\xAB OK \xC2\xBB \xE2\x80\xA6 \xF0\x9F\x98\x80");
}

}  // namespace
