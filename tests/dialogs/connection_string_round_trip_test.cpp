// One table of values through both composers of a connection string, the connection test's and
// the client driver's: the driver's reader gives each value back whole.
#include "connection_string.h"
#include "dialogs/test_connection.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using kstr::clidr::Attribute;
using kstr::clidr::ComposeAttribute;
using kstr::clidr::FindAttribute;
using kstr::clidr::ParseConnectionString;

const std::vector<std::string> kValues{
    "",         "SALES",          "A=B",      "SALES;DRIVER={x}", "a}}b", "{x",        "x}",
    " SALES",   "/tmp/a ",        "\tTAB",    "a;b;c",            "}",    "{}",        "name with blanks",
    "ÄÖÜ;ü",    std::string(512, '}'), std::string(512, 'x'), std::string(511, ';') + "}"};

// The value of `keyword` read back from `text`, or a note of why there is none.
std::string ReadBack(const std::string& text, const char* keyword) {
    const auto parsed = ParseConnectionString(text);
    if (const auto* attributes = std::get_if<std::vector<Attribute>>(&parsed)) {
        const Attribute* found = FindAttribute(*attributes, keyword);
        return found != nullptr ? found->value : std::string("(no ") + keyword + ")";
    }
    return "(malformed at " + std::to_string(std::get<kstr::clidr::MalformedString>(parsed).position) + ")";
}

TEST(ConnectionStringRoundTrip, EachComposerGivesEveryValueBack) {
    for (const auto& value : kValues) {
        SCOPED_TRACE("value \"" + value + "\"");
        char composed[CONNECT_STRING_SIZE];
        ComposeTestConnectString(composed, value.c_str(), value.c_str());
        EXPECT_EQ(ReadBack(composed, "DBQ"), value) << composed;
        EXPECT_EQ(ReadBack(composed, "TranslationDLL"), value) << composed;
        EXPECT_EQ(ReadBack(composed, "DRIVER"), "Kestrine ODBC Client Interface") << composed;

        const std::string driverComposed = ComposeAttribute("DBQ", value);
        EXPECT_EQ(ReadBack(driverComposed, "DBQ"), value) << driverComposed;
    }
}

}  // namespace
