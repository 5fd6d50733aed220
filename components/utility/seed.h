// The named databases that every new catalogue starts with: the engine's own system database
// and a demonstration database, each with its dictionary and data folders under
// <data dir>/databases/<NAME>/.
#pragma once

namespace kstr::upi {

class Catalogue;

inline constexpr const char* kSystemDatabaseName = "KESTRINESYSDB";
inline constexpr const char* kDemoDatabaseName = "DEMODATA";

// Called inside the transaction that creates the catalogue.
void SeedCatalogue(Catalogue& catalogue);

}  // namespace kstr::upi
