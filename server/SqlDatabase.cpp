/*
 * Holds one SQLite connection in a move-only object whose handle Closer closes when the object
 * goes. prepare hands each compiled statement to SqlStatement.
 */
#include "server/SqlDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/SqlStatement.h"

namespace courier {

void SqlDatabase::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

std::optional<SqlDatabase> SqlDatabase::open(const std::string& path, std::string* error) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Wrapped before rc is checked, since SQLite can return a handle even when opening fails, and
    // that handle must still be closed.
    SqlDatabase db(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return std::nullopt;
    }
    // A locked database is retried for up to 5000 ms before a statement reports SQLITE_BUSY.
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_extended_result_codes(raw, 1);
    return db;
}

SqlDatabase::~SqlDatabase() = default;

bool SqlDatabase::exec(std::string_view sql) {
    // Copied for the terminating NUL that sqlite3_exec reads and a string_view need not have.
    const std::string text(sql);
    return sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqlStatement SqlDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db_.get()));
    }
    return SqlStatement(stmt);
}

std::int64_t SqlDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_.get()); }

int SqlDatabase::changes() const { return sqlite3_changes(db_.get()); }

std::string SqlDatabase::lastError() const { return sqlite3_errmsg(db_.get()); }

}  // namespace courier
