// Connection strings: "KEY=value;KEY={value};...". A value in braces may hold ";", "=" and
// blanks, and "}}" inside it stands for one "}". The reader is strict: a string that it cannot
// read whole is refused rather than guessed at, so that no value can spill into a keyword.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kstr::clidr {

struct Attribute {
    std::string keyword;  // as written, blanks around it removed
    std::string value;    // braces removed, "}}" made "}"; blanks around an unbraced value removed
};

struct MalformedString {
    std::size_t position = 0;  // of the character where reading stopped, from 0
    std::string_view reason;
};

using ParsedString = std::variant<std::vector<Attribute>, MalformedString>;

ParsedString ParseConnectionString(std::string_view text);

// The first attribute of that keyword (compared without regard to case), as ODBC wants.
const Attribute* FindAttribute(const std::vector<Attribute>& attributes, std::string_view keyword);

enum class Braces { WhenNeeded, Always };

// "KEY=value;" with the value braced when it must be (or always, as a driver's name is
// usually written), so that reading it back gives the value.
std::string ComposeAttribute(std::string_view keyword, std::string_view value, Braces braces = Braces::WhenNeeded);

bool SameKeyword(std::string_view a, std::string_view b);

}  // namespace kstr::clidr
