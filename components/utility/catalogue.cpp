#include "catalogue.h"

#include "data_folder.h"
#include "seed.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kstr::upi {
namespace {

// 1: the table and an index of the dictionary key alone. 2: the dictionary key's index holds
// the bound flag too, so that a create reads one entry of it, not every sharer of the folder.
constexpr std::int64_t kSchemaVersion = 2;

constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS named_database (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    dictionary TEXT NOT NULL,
    dictionary_key TEXT NOT NULL,
    data_locations TEXT NOT NULL,
    bound INTEGER NOT NULL,
    integrity_enforced INTEGER NOT NULL,
    create_dictionary INTEGER NOT NULL,
    security_policy INTEGER NOT NULL,
    created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))
);
)sql";

constexpr std::string_view kDictionaryIndex = R"sql(
CREATE INDEX IF NOT EXISTS named_database_dictionary_bound ON named_database (dictionary_key, bound);
DROP INDEX IF EXISTS named_database_dictionary;
)sql";

std::filesystem::path Prepared(std::filesystem::path dataDir) {
    dataDir = std::filesystem::absolute(dataDir);
    std::filesystem::create_directories(dataDir);
    return dataDir;
}

}  // namespace

std::filesystem::path CurrentDataDir() { return kstr::engine::PrepareDataFolder(); }

Catalogue::Catalogue(std::filesystem::path dataDir)
    : dataDir_(Prepared(std::move(dataDir))), db_(dataDir_ / "catalogue.db", kBusyTimeoutMs) {
    CreateIfNew();
}

// Two processes may meet a new catalogue at once: the one that gets the write lock first
// creates and seeds it, the other finds it done. A catalogue of an earlier version keeps its
// rows and gets the newer indexes.
void Catalogue::CreateIfNew() {
    if (db_.UserVersion() >= kSchemaVersion) return;
    WriteTransaction transaction(db_);
    const auto version = db_.UserVersion();
    if (version >= kSchemaVersion) return;
    if (version < 1) {
        db_.Execute(kSchema);
        SeedCatalogue(*this);
    }
    db_.Execute(kDictionaryIndex);
    db_.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.Commit();
}

std::size_t Catalogue::Count() {
    auto query = db_.Prepare("SELECT count(*) FROM named_database");
    return query.Step() ? static_cast<std::size_t>(query.Integer(0)) : 0;
}

// The name column's own collation orders and compares, so "after" follows the listed order.
std::vector<std::string> Catalogue::Names(std::string_view after, std::size_t limit) {
    auto query = db_.Prepare("SELECT name FROM named_database WHERE name > ?1 ORDER BY name, id LIMIT ?2");
    // A size_t may be wider than SQLite's integers (64-bit systems) or narrower (32-bit ones).
    const std::int64_t most = std::cmp_less(limit, INT64_MAX) ? static_cast<std::int64_t>(limit) : INT64_MAX;
    query.Bind(1, after).Bind(2, most);
    std::vector<std::string> names;
    while (query.Step()) names.push_back(query.Text(0));
    return names;
}

std::optional<NamedDatabase> Catalogue::Find(std::string_view name) {
    auto query = db_.Prepare(
        "SELECT name, dictionary, data_locations, bound, integrity_enforced, create_dictionary,"
        " security_policy FROM named_database WHERE name = ?1");
    query.Bind(1, name);
    if (!query.Step()) return std::nullopt;
    NamedDatabase database;
    database.name = query.Text(0);
    database.dictionary = query.Text(1);
    database.dataLocations = query.Text(2);
    database.flags.bound = static_cast<std::uint8_t>(query.Integer(3));
    database.flags.integrityEnforced = static_cast<std::uint8_t>(query.Integer(4));
    database.flags.createDictionary = static_cast<std::uint8_t>(query.Integer(5));
    database.flags.securityPolicy = static_cast<std::uint8_t>(query.Integer(6));
    return database;
}

// Two seeks into the (key, bound) index, however many databases share the folder.
DictionaryUse Catalogue::UseOfDictionary(std::string_view dictionaryKey) {
    auto query = db_.Prepare(
        "SELECT EXISTS (SELECT 1 FROM named_database WHERE dictionary_key = ?1),"
        " EXISTS (SELECT 1 FROM named_database WHERE dictionary_key = ?1 AND bound > 0)");
    query.Bind(1, dictionaryKey);
    if (!query.Step()) return DictionaryUse{};
    return DictionaryUse{query.Integer(0) != 0, query.Integer(1) != 0};
}

void Catalogue::Insert(const NamedDatabase& database, std::string_view dictionaryKey) {
    auto insert = db_.Prepare(
        "INSERT INTO named_database (name, dictionary, dictionary_key, data_locations, bound,"
        " integrity_enforced, create_dictionary, security_policy) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, database.name)
        .Bind(2, database.dictionary)
        .Bind(3, dictionaryKey)
        .Bind(4, database.dataLocations)
        .Bind(5, std::int64_t{database.flags.bound})
        .Bind(6, std::int64_t{database.flags.integrityEnforced})
        .Bind(7, std::int64_t{database.flags.createDictionary})
        .Bind(8, std::int64_t{database.flags.securityPolicy});
    insert.Step();
}

}  // namespace kstr::upi
