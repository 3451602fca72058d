#pragma once
// The server's own connection to its SQLite file. Every value reaches SQL through a bound parameter;
// statement text is always a constant of the server's code.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace courier {

class SqlStatement;

class SqlDatabase {
  public:
    // Opens (creating when missing) the file at path; "" opens a private temporary database that
    // disappears when it is closed.
    [[nodiscard]] static std::optional<SqlDatabase> open(const std::string& path,
                                                         std::string* error = nullptr);

    SqlDatabase(SqlDatabase&&) noexcept = default;
    SqlDatabase& operator=(SqlDatabase&&) noexcept = default;
    ~SqlDatabase();

    // Runs statements that take no values (schema, pragmas, transactions).
    [[nodiscard]] bool exec(std::string_view sql);
    // Prepares one statement; throws std::runtime_error on a statement the code got wrong.
    SqlStatement prepare(std::string_view sql);
    std::int64_t lastInsertRowId() const;
    int changes() const;
    std::string lastError() const;

  private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit SqlDatabase(sqlite3* db) : db_(db) {}
    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace courier
