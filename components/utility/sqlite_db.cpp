/*
 * Ties a SQLite connection, its prepared statements and a write transaction to the lifetime of C++
 * objects. A failed open, prepare, bind, step or exec ends in a SqliteError. A Statement is bound,
 * stepped, then read by column; it and a WriteTransaction use a Database's connection, so they
 * must be gone before it closes.
 */
#include "sqlite_db.h"

#include "sqlite_library.h"
#include "system_files.h"

namespace kstr::upi {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    std::string message(what);
    if (db != nullptr) message += std::string(": ") + Sqlite().errmsg(db);
    throw SqliteError(message);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (Sqlite().prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        Fail(db_, "prepare");
}

Statement::~Statement() { Sqlite().finalize(statement_); }

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before Step.
    // Parameter indexes start at 1, column indexes at 0.
    if (Sqlite().bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (Sqlite().bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

bool Statement::Step() {
    switch (Sqlite().step(statement_)) {
        case SQLITE_ROW: return true;
        case SQLITE_DONE: return false;
        default: Fail(db_, "step");
    }
}

std::string Statement::Text(int column) const {
    const auto* text = Sqlite().column_text(statement_, column);
    // Asked after column_text, which may convert the value and so change its length in bytes.
    const int length = Sqlite().column_bytes(statement_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                           : std::string();
}

std::int64_t Statement::Integer(int column) const { return Sqlite().column_int64(statement_, column); }

Database::Database(const std::filesystem::path& file, int busyTimeoutMs) {
    // Never through a link: another user's link in the folder must not get our catalogue written.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (Sqlite().open_v2(kstr::engine::Utf8Path(file).c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message is copied before the close, as its text belongs to the connection. The
        // destructor does not run when a constructor throws, so the handle is closed here.
        std::string message = "open " + kstr::engine::Utf8Path(file) + ": " + Sqlite().errmsg(db_);
        Sqlite().close(db_);
        db_ = nullptr;
        throw SqliteError(message);
    }
    Sqlite().busy_timeout(db_, busyTimeoutMs);
}

Database::~Database() { Sqlite().close(db_); }

void Database::Execute(std::string_view sql) {
    // exec needs a text ending in a null byte, which a string_view does not promise.
    const std::string text(sql);
    if (Sqlite().exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, text);
}

std::int64_t Database::UserVersion() {
    Statement query(db_, "PRAGMA user_version");
    return query.Step() ? query.Integer(0) : 0;
}

// IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so that reads made
// inside the transaction cannot be outdated by another writer before its own writes.
WriteTransaction::WriteTransaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

WriteTransaction::~WriteTransaction() {
    if (!open_) return;
    try {
        db_.Execute("ROLLBACK");
    } catch (const SqliteError&) {
        // Nothing more can be done: SQLite rolls an unfinished transaction back itself.
    }
}

void WriteTransaction::Commit() {
    db_.Execute("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the destructor still tries a rollback.
    open_ = false;
}

}  // namespace kstr::upi
