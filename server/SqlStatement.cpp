/*
 * Wraps one SQLite prepared statement. Binds go through check, which turns any non-OK code into
 * std::runtime_error carrying the connection's message, and step does the same for step errors.
 * The column readers read the row that the last step landed on.
 */
#include "server/SqlStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace courier {

namespace {

void check(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_OK) {
        throw std::runtime_error(std::string("bind failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt)));
    }
}

}  // namespace

void SqlStatement::Finalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqlStatement::~SqlStatement() = default;

// SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after the call; positions
// count from 1.
SqlStatement& SqlStatement::bind(int index, std::string_view text) {
    check(stmt_.get(),
          sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, std::int64_t value) {
    check(stmt_.get(), sqlite3_bind_int64(stmt_.get(), index, value));
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value) {
    check(stmt_.get(), sqlite3_bind_double(stmt_.get(), index, value));
    return *this;
}

// Any code other than ROW or DONE throws, SQLITE_BUSY included.
bool SqlStatement::step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("step failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_.get())));
}

void SqlStatement::run() {
    while (step()) {
    }
}

// Reset comes first; clear_bindings then sets every parameter to NULL, so the next use must bind
// all of them again.
void SqlStatement::reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

// A NULL column gives a null pointer and so an empty string; use isNull to tell it from stored
// empty text. The byte count is read after the text, so it measures the converted text.
std::string SqlStatement::text(int column) const {
    const auto* data = sqlite3_column_text(stmt_.get(), column);
    if (!data) return {};
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

std::int64_t SqlStatement::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

double SqlStatement::real(int column) const { return sqlite3_column_double(stmt_.get(), column); }

bool SqlStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

}  // namespace courier
