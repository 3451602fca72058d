#pragma once
// A write transaction of the server's database: what a request changes lands whole or not at all
// (and in one commit). Rolled back when it goes out of scope uncommitted.

#include <stdexcept>

#include "server/SqlDatabase.h"

namespace courier {

class SqlTransaction {
  public:
    explicit SqlTransaction(SqlDatabase& db) : db_(db) {
        if (!db_.exec("BEGIN IMMEDIATE")) throw std::runtime_error("begin failed: " + db_.lastError());
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    ~SqlTransaction() {
        if (!done_) (void)db_.exec("ROLLBACK");
    }

    void commit() {
        if (!db_.exec("COMMIT")) throw std::runtime_error("commit failed: " + db_.lastError());
        done_ = true;
    }

  private:
    SqlDatabase& db_;
    bool done_ = false;
};

}  // namespace courier
