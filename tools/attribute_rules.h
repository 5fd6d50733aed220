// The keys a data source of the driver takes on the command line and in --from and apply files,
// and the values OpenMode may have: refused before any request, so that nothing is dropped or
// stored as the setup library would never read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kstr::tools {

// The table's spelling of a key given in any case, or nothing for a key the driver does not know.
std::optional<std::string_view> KnownKey(std::string_view key);

// "Description, DBQ, OpenMode, ..." for a message.
std::string KnownKeysText();

// An OpenMode as stored: "0", "1", "-1" or "-4", from the number or its name (normal, read-only,
// accelerated, exclusive, in any case); nothing for anything else.
std::optional<std::string> OpenModeValue(std::string_view value);

// Checks one KEY=VALUE: on success `pair` becomes the form to store (the table's key, an
// OpenMode as its number); otherwise the problem, for a message.
std::optional<std::string> NormaliseAttribute(std::string& pair);

}  // namespace kstr::tools
