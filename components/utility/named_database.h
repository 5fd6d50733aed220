// A named database as the catalogue keeps it.
#pragma once

#include <cstdint>
#include <string>

namespace kstr::upi {

// The four meaningful bytes of a named database's 10-byte flags block.
struct DatabaseFlags {
    std::uint8_t bound = 0;
    std::uint8_t integrityEnforced = 0;
    std::uint8_t createDictionary = 0;
    std::uint8_t securityPolicy = 0;
};

struct NamedDatabase {
    std::string name;
    std::string dictionary;     // the dictionary location, made absolute at creation (see AbsoluteLocation)
    std::string dataLocations;  // the data file locations, ";" between them, likewise
    DatabaseFlags flags;
};

// Longest database name: it has to fit a 20-byte slot of the names list.
inline constexpr std::size_t kMaxNameLength = 20;

}  // namespace kstr::upi
