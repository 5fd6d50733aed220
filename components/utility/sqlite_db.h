// A thin RAII layer over SQLite: a connection, its prepared statements and a write
// transaction. Failures are thrown as SqliteError and turned into a status at the entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kstr::upi {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::int64_t value);
    // Advances to the next row; false when there is none.
    bool Step();
    std::string Text(int column) const;
    std::int64_t Integer(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class Database {
public:
    // Opens (creating if need be) the file, waiting up to `busyTimeoutMs` for other writers.
    Database(const std::filesystem::path& file, int busyTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
    std::int64_t UserVersion();

private:
    sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE: takes the write lock at once, so that the checks made inside the
// transaction still hold when it commits. Rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void Commit();

private:
    Database& db_;
    bool open_ = true;
};

}  // namespace kstr::upi
