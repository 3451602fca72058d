#pragma once
// The local database. The file ships inside the app (the seed) and is copied into the documents folder
// the first time it is needed; every call opens the file, runs one statement with its values bound in
// order, and closes it again, so each statement is committed when its call returns.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class kxDB {
  public:
    // A value bound to a placeholder: a text or an integer.
    using Value = std::variant<std::string, std::int64_t>;
    // A column of a result row: INTEGER, FLOAT or TEXT. A NULL column is left out of its row.
    using ColumnValue = std::variant<std::int64_t, double, std::string>;
    using Row = std::map<std::string, ColumnValue>;
    using Rows = std::vector<Row>;

    // The seed in the app's resources, as the bundle names it.
    static constexpr char kSeedResource[] = "Bund.bundle/db/qelkm.sqlite";

    static kxDB& mkxDb();

    // Why the seed in the resources cannot serve as the app's database (missing, or failing the check a
    // copy gets on its first use); none when it can.
    [[nodiscard]] static std::optional<std::string> whySeedUnusable();
    // Closes the app's folders and every database file in the documents folder (the copy, copies moved
    // aside, their journals) to the group and others, where they are there; makes nothing. Run at
    // start-up, whatever the run then does: an earlier version left them readable.
    static void closeFilesToOthers();

    // The rows of a query; an empty list when nothing matched or the statement would not prepare;
    // none when the database could not be opened.
    [[nodiscard]] std::optional<Rows> getdata(const std::string& sql, const std::vector<Value>& values = {});
    // Whether the statement ran to its end.
    [[nodiscard]] bool execBySql(const std::string& sql, const std::vector<Value>& values = {});

    // A column of a row as text: a number as its decimal text, "" when the row lacks the column.
    static std::string text(const Row& row, const std::string& column);

    // Tests: the next statement is the copy's first use again, checked as at start.
    void forgetCheckedCopyForTesting() { checkedPath_.clear(); }
    // How long a statement waits for another process's hold on the copy before it fails.
    std::chrono::milliseconds busyWait() const { return busyWait_; }
    void setBusyWait(std::chrono::milliseconds wait) { busyWait_ = wait; }

    kxDB(const kxDB&) = delete;
    kxDB& operator=(const kxDB&) = delete;

  private:
    kxDB() = default;
    void setPath();

    std::string sPath_;
    // The copy already checked in this run: a copy is checked once, on its first use, not before every
    // statement.
    std::string checkedPath_;
    // Another process holds the copy for milliseconds (a statement of another window, or its first-use
    // check); a statement that failed at once would drop the address or order it stores, since no
    // caller looks at the answer.
    std::chrono::milliseconds busyWait_{5000};
};
