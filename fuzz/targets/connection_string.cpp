// The connection test's connection string: composed by the setup library from the DBQ and
// TranslationDLL slots, and read by the client driver when the Driver Manager hands it over.
//
// Input: the DBQ value up to the first NUL, the TranslationDLL value up to the next; each is
// cut as a slot is (512 bytes, at a character boundary). The composed string is read back
//   - by a strict reader of its own: exactly "DRIVER=", "DBQ=" and "TranslationDLL=" in that
//     order, each ended by ";", nothing before, between or after; DRIVER the client interface,
//     DBQ and TranslationDLL exactly the slots' values;
//   - by the client driver's own reader, which must find the same three attributes and no more.
// The whole input is also handed to the client driver's reader as a connection string of its
// own: whatever it accepts, composed again attribute by attribute, reads back the same.
#include "components/client_driver/connection_string.h"
#include "core/attributes.h"
#include "dialogs/test_connection.h"

#include "fuzz_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using fuzzsupport::Check;
using fuzzsupport::Escaped;
namespace clidr = kstr::clidr;

namespace {

struct Pair {
    std::string keyword;
    std::string value;
};

// "KEY=value;" where value is either free of ";", "{" and "}", or braced with "}}" for "}".
// Nothing is trimmed and nothing is skipped: a string that is not exactly pairs is refused.
std::optional<std::vector<Pair>> ReadStrictly(std::string_view text) {
    std::vector<Pair> pairs;
    while (!text.empty()) {
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        Pair pair{std::string(text.substr(0, equals)), {}};
        if (pair.keyword.find_first_of(";{} \t") != std::string::npos) return std::nullopt;
        text.remove_prefix(equals + 1);
        if (!text.empty() && text.front() == '{') {
            std::size_t i = 1;
            for (;; ++i) {
                if (i >= text.size()) return std::nullopt;
                if (text[i] != '}') {
                    pair.value.push_back(text[i]);
                } else if (i + 1 < text.size() && text[i + 1] == '}') {
                    pair.value.push_back('}');
                    ++i;
                } else {
                    break;
                }
            }
            text.remove_prefix(i + 1);
        } else {
            const auto end = text.find_first_of(";{}");
            if (end == std::string_view::npos || text[end] != ';') return std::nullopt;
            pair.value = std::string(text.substr(0, end));
            text.remove_prefix(end);
        }
        if (text.empty() || text.front() != ';') return std::nullopt;
        text.remove_prefix(1);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

std::string NextValue(std::string_view& input) {
    const auto end = input.find('\0');
    std::string value(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return value;
}

void CheckComposed(std::string_view database, std::string_view translator) {
    // The slots as the dialog holds them.
    char szDatabase[ATTR_VALUE_SIZE] = {}, szTranslator[ATTR_VALUE_SIZE] = {};
    CopyAttrValue(szDatabase, std::string(database).c_str());
    CopyAttrValue(szTranslator, std::string(translator).c_str());

    // Exactly the room the library gives it, so that a byte past it is the sanitizer's finding.
    std::vector<char> target(CONNECT_STRING_SIZE);
    ComposeTestConnectString(target.data(), szDatabase, szTranslator);
    const std::string composed(target.data());
    // Said only when a check fails: escaping every input would halve the speed.
    auto Require = [&](bool holds, const char* what) {
        if (!holds) Check(false, std::string(what) + " (composed: " + Escaped(composed) + ")");
    };

    const auto strict = ReadStrictly(composed);
    Require(strict.has_value(), "the composed string is not pairs of KEY=value;");
    Require(strict->size() == 3, "the composed string does not hold exactly three keywords");
    Require((*strict)[0].keyword == "DRIVER" && (*strict)[0].value == CLIENT_DRIVER_NAME,
          "DRIVER is not the client interface");
    Require((*strict)[1].keyword == "DBQ" && (*strict)[1].value == szDatabase, "DBQ is not the value given");
    Require((*strict)[2].keyword == "TranslationDLL" && (*strict)[2].value == szTranslator,
          "TranslationDLL is not the value given");

    const auto parsed = clidr::ParseConnectionString(composed);
    const auto* attributes = std::get_if<std::vector<clidr::Attribute>>(&parsed);
    Require(attributes != nullptr, "the client driver refuses the composed string");
    Require(attributes->size() == 3, "the client driver reads other than three keywords");
    const auto* driver = clidr::FindAttribute(*attributes, "DRIVER");
    const auto* dbq = clidr::FindAttribute(*attributes, "DBQ");
    const auto* dll = clidr::FindAttribute(*attributes, "TranslationDLL");
    Require(driver != nullptr && driver->value == CLIENT_DRIVER_NAME,
          "the client driver reads another DRIVER");
    Require(dbq != nullptr && dbq->value == szDatabase, "the client driver reads another DBQ");
    Require(dll != nullptr && dll->value == szTranslator, "the client driver reads another TranslationDLL");
}

// Whatever the client driver accepts is what composing its attributes again gives back.
void CheckClientParse(std::string_view text) {
    const auto parsed = clidr::ParseConnectionString(text);
    const auto* attributes = std::get_if<std::vector<clidr::Attribute>>(&parsed);
    if (attributes == nullptr) {
        const auto& failure = std::get<clidr::MalformedString>(parsed);
        Check(failure.position <= text.size(), "a refusal points past the end of the string");
        Check(!failure.reason.empty(), "a refusal gives no reason");
        return;
    }
    std::string again;
    for (const auto& attribute : *attributes) {
        Check(!attribute.keyword.empty(), "the client driver read an empty keyword");
        again += clidr::ComposeAttribute(attribute.keyword, attribute.value);
    }
    auto Require = [&](bool holds, const char* what) {
        if (!holds) Check(false, std::string(what) + ": " + Escaped(again));
    };
    const auto reread = clidr::ParseConnectionString(again);
    const auto* same = std::get_if<std::vector<clidr::Attribute>>(&reread);
    Require(same != nullptr && same->size() == attributes->size(),
            "the client driver refuses or miscounts its own composition");
    for (std::size_t i = 0; i < same->size(); ++i)
        Require((*same)[i].keyword == (*attributes)[i].keyword && (*same)[i].value == (*attributes)[i].value,
                "an attribute does not survive composing and reading again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    std::string_view input = whole;
    const std::string database = NextValue(input);
    const std::string translator = NextValue(input);
    CheckComposed(database, translator);
    CheckClientParse(whole);
    return 0;
}
