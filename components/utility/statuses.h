// The engine statuses that the utility library answers with (low 16 bits of every result).
#pragma once

#include <cstdint>

namespace kstr::upi {

enum class Status : std::uint16_t {
    Ok = 0,
    DictionaryFilesExist = 290,     // dictionary files asked for where .ddf files already exist
    ListTruncated = 2300,           // the names did not fit: whole names up to the room given
    DatabaseNotFound = 2301,        // no named database of that name
    InvalidDatabaseName = 2302,     // empty, longer than 20 bytes, or holds control characters
    DuplicateDatabaseName = 2303,   // the name is catalogued already (case not regarded)
    EngineNotAnswering = 2304,      // no engine of the kind asked for answers
    DictionaryPathNotFound = 2305,  // the dictionary location is not an existing folder
    DataPathNotFound = 2306,        // a data file location is not an existing folder, or none given
    InvalidFlags = 2307,            // a security policy other than 0, 1 or 3
    MalformedRequest = 2308,        // a buffer too small for what it claims, lengths that disagree
    UnknownInfoCode = 2309,         // an info or version code that the library does not serve
    CatalogueUnavailable = 2310,    // the catalogue could not be opened, read or written
    DictionaryFileError = 2311,     // a dictionary file could not be written
    UnknownSession = 2312,          // DBUDisconnect of a session that is not open
    SharedDictionary = 2313,        // dictionary files shared where a bound database forbids it
};

constexpr std::uint32_t ToResult(Status status) { return static_cast<std::uint32_t>(status); }

}  // namespace kstr::upi
