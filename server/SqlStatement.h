#pragma once
// One prepared statement of the server's database: typed binds by position (from 1), step, and
// column reads by position (from 0). Finalized when it goes out of scope.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace courier {

class SqlStatement {
  public:
    SqlStatement(SqlStatement&&) noexcept = default;
    SqlStatement& operator=(SqlStatement&&) noexcept = default;
    ~SqlStatement();

    SqlStatement& bind(int index, std::string_view text);
    SqlStatement& bind(int index, std::int64_t value);
    SqlStatement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    SqlStatement& bind(int index, double value);

    // Binds the values in order, from position 1.
    template <typename... Values>
    SqlStatement& bindAll(const Values&... values) {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    // Advances to the next row: true while a row is there; false when done. Throws on an error.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;

  private:
    friend class SqlDatabase;
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    explicit SqlStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace courier
