// The local database object on a fresh copy of a seed in a temporary folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SeedDatabase.h"
#include "TempDir.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "service/kxDB.h"

namespace fs = std::filesystem;

namespace {

using Row = kxDB::Row;
using Rows = kxDB::Rows;

// A second process beside the test, such as another window of the app on the same copy. body runs in
// a forked child with a pipe from the test (in) and one to it (out); the test and the child wait for
// each other's bytes, never for time.
class SecondProcess {
  public:
    explicit SecondProcess(const std::function<void(int in, int out)>& body) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            body(toChild[0], fromChild[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = fromChild[0];
        out_ = toChild[1];
    }
    ~SecondProcess() { finish(); }
    SecondProcess(const SecondProcess&) = delete;
    SecondProcess& operator=(const SecondProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void send(char byte) const { (void)!::write(out_, &byte, 1); }
    // The next byte from the child; 0 when it has closed its end.
    char receive() const {
        char byte = 0;
        return ::read(in_, &byte, 1) == 1 ? byte : '\0';
    }
    // Closes the way to the child, reads what it still says and waits for its end.
    std::string finish() {
        std::string rest;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        char buffer[4096];
        for (ssize_t n; in_ >= 0 && (n = ::read(in_, buffer, sizeof buffer)) > 0;) rest.append(buffer, n);
        if (in_ >= 0) ::close(in_);
        in_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return rest;
    }

    static void write(int fd, const std::string& text) { (void)!::write(fd, text.data(), text.size()); }
    static char read(int fd) {
        char byte = 0;
        return ::read(fd, &byte, 1) == 1 ? byte : '\0';
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// One statement as the app runs it: its own connection, opened, run to its end and closed. SQLite's
// code and message: SQLITE_DONE and "" when it ran.
std::pair<int, std::string> runAlone(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string why;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    return {rc, why};
}

class KxDBTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Paths::setDocuments(documents_);
        plat::Paths::setResources(resources_);
        previousSink_ = plat::Log::setSink([this](std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        plat::Log::setSink(previousSink_);
        plat::Paths::reset();
    }
    static kxDB& db() { return kxDB::mkxDb(); }
    bool writeSeed() { return writeSeedDatabase(seed_); }
    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeBytes(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Runs statements on a database file directly, creating it when missing.
    static bool runSql(const fs::path& file, const char* sql) {
        sqlite3* raw = nullptr;
        bool ok = sqlite3_open(file.c_str(), &raw) == SQLITE_OK &&
                  sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(raw);
        return ok;
    }
    static unsigned modeOf(const fs::path& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The names of the files moved aside in a documents folder.
    std::vector<std::string> movedAside(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("qelkm.sqlite.broken-", 0) == 0) names.push_back(name);
        }
        return names;
    }
    std::vector<std::string> documentsListing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(documents_)) names.push_back(entry.path().filename());
        return names;
    }

    TempDir dir_;
    fs::path documents_ = dir_.path() / "documents";
    fs::path resources_ = dir_.path() / "resources";
    fs::path seed_ = resources_ / "Bund.bundle/db/qelkm.sqlite";
    fs::path copy_ = documents_ / "qelkm.sqlite";
    std::vector<std::string> logged_;
    plat::Log::Sink previousSink_;
};

TEST_F(KxDBTest, CopiesTheSeedOnceAndKeepsEveryCallsWrites) {
    ASSERT_TRUE(writeSeed());
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_TRUE(fs::exists(copy_));
    EXPECT_EQ(logged_, std::vector<std::string>{copy_.string()});

    EXPECT_TRUE(db().execBySql("insert into billhistory (billcode, datetime) values (?, ?)",
                               {std::string("123456789012"), std::string("2025-01-02 03:04:05")}));
    // A changed seed is not copied again: the copy, with its new row, is what the next call reads.
    fs::remove(seed_);
    ASSERT_TRUE(writeSeed());
    auto rows = db().getdata("select billcode, datetime from billhistory");
    EXPECT_EQ(rows, (Rows{Row{{"billcode", std::string("123456789012")},
                              {"datetime", std::string("2025-01-02 03:04:05")}}}));
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
    EXPECT_EQ(logged_,
              (std::vector<std::string>{copy_.string(), copy_.string(), "insert yes.", copy_.string()}));
}

TEST_F(KxDBTest, RowsFollowTheColumnsStorageClasses) {
    ASSERT_TRUE(writeSeed());
    const std::int64_t large = (std::int64_t{1} << 32) + 5;
    struct Case {
        std::string sql;
        std::vector<kxDB::Value> values;
        Rows rows;
    } cases[] = {
        {"select ? as i, 2.5 as f, 'text' as t, null as n",
         {large},
         {Row{{"i", large}, {"f", 2.5}, {"t", std::string("text")}}}},
        {"select -9223372036854775808 as min", {}, {Row{{"min", INT64_MIN}}}},
        {"select 1 as a, 2 as a", {}, {Row{{"a", std::int64_t{2}}}}},  // the later column wins
        {"select cast(x'ff41' as text) as bad, x'00' as blob, 'ok' as good",
         {},
         {Row{{"good", std::string("ok")}}}},  // text that is not UTF-8, and BLOBs, are left out
        {"select _id, sname from provinces where tag = ? order by _id",
         {std::int64_t{1}},
         {Row{{"_id", std::int64_t{1}}, {"sname", std::string("广东")}}}},
        {"select name from county where city_name = ?", {std::string("北京市")}, {}},
        {"select * from nosuchtable", {}, {}},
        {"select ?", {std::string("a"), std::string("b")}, {}},  // more values than placeholders
    };
    for (const auto& c : cases) {
        auto rows = db().getdata(c.sql, c.values);
        ASSERT_TRUE(rows.has_value()) << c.sql;
        EXPECT_EQ(*rows, c.rows) << c.sql;
    }
}

TEST(KxDBText, AColumnReadsAsItsText) {
    const Row row{{"t", std::string("广州")}, {"i", std::int64_t{4294967301}}, {"f", 2.5}};
    struct Case {
        const char* column;
        const char* text;
    } cases[] = {{"t", "广州"}, {"i", "4294967301"}, {"f", "2.500000"}, {"missing", ""}};
    for (const auto& c : cases) EXPECT_EQ(kxDB::text(row, c.column), c.text) << c.column;
}

TEST_F(KxDBTest, QuotesInValuesAreStoredAndMatchedExactly) {
    ASSERT_TRUE(writeSeed());
    const std::string name = "O'Brien \"老王\"";
    const std::string street = "'; drop table senderaddress; --";
    ASSERT_TRUE(
        db().execBySql("insert into senderaddress (linkMan, detail, flag, customer) values (?, ?, ?, ?)",
                       {name, street, std::string("1"), std::string("13800000000")}));

    auto rows =
        db().getdata("select linkMan, detail from senderaddress where linkMan = ? and flag = 1", {name});
    EXPECT_EQ(rows, (Rows{Row{{"linkMan", name}, {"detail", street}}}));
    EXPECT_EQ(db().getdata("select count(*) as n from senderaddress where detail = ?", {street}),
              (Rows{Row{{"n", std::int64_t{1}}}}));
}

TEST_F(KxDBTest, StatementsThatFailAnswerNoAndLogWhy) {
    ASSERT_TRUE(writeSeed());
    ASSERT_TRUE(db().execBySql("create table once (code text unique)"));
    ASSERT_TRUE(db().execBySql("insert into once values ('a')"));
    // SQLite's own message says why; the values never reach the log.
    struct Case {
        std::string sql;
        std::vector<kxDB::Value> values;
        std::string why;
    } cases[] = {
        {"insert into nosuchtable values (?)", {std::string("x")}, "SQLite: no such table: nosuchtable"},
        {"insert into billhistory (billcode values (?)",
         {std::string("x")},
         "SQLite: near \"values\": syntax error"},
        {"update billhistory set billcode = ?",
         {std::string("a"), std::string("b")},
         "SQLite: column index out of range"},
        {"insert into once values (?)", {std::string("a")}, "SQLite: UNIQUE constraint failed: once.code"},
    };
    for (const auto& c : cases) {
        logged_.clear();
        EXPECT_FALSE(db().execBySql(c.sql, c.values)) << c.sql;
        EXPECT_EQ(logged_, (std::vector<std::string>{copy_.string(), c.why, "insert no."})) << c.sql;
    }
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    logged_.clear();
    EXPECT_EQ(db().getdata("select * from nosuchtable"), Rows{});
    EXPECT_EQ(logged_, (std::vector<std::string>{copy_.string(), "SQLite: no such table: nosuchtable"}));
}

TEST_F(KxDBTest, WithoutASeedNothingIsCreatedAndTheNextCallCopies) {
    EXPECT_EQ(db().getdata("select * from billhistory"), std::nullopt);
    EXPECT_FALSE(db().execBySql("delete from billhistory"));
    EXPECT_EQ(logged_.back(), "Open Failure.");
    EXPECT_FALSE(fs::exists(copy_));

    ASSERT_TRUE(writeSeed());
    EXPECT_EQ(db().getdata("select sname from provinces where _id = ?", {std::int64_t{2}}),
              (Rows{Row{{"sname", std::string("香港")}}}));
}

TEST_F(KxDBTest, ASeedThatCannotBeCopiedLeavesNothingBehind) {
    // A folder where the seed file should be: the copy fails part-way.
    fs::create_directories(seed_);
    EXPECT_EQ(db().getdata("select * from billhistory"), std::nullopt);
    EXPECT_FALSE(db().execBySql("delete from billhistory"));
    EXPECT_TRUE(documentsListing().empty());

    fs::remove(seed_);
    ASSERT_TRUE(writeSeed());
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
}

// A copy that is no usable database of the app's is moved aside with its journal, write-ahead log and
// index, under names that keep their bytes and for the user alone, and the seed is copied in its place;
// the screens then read the seed's rows.
TEST_F(KxDBTest, ABrokenCopyIsMovedAsideWithItsJournalsAndTheSeedCopiedAfresh) {
    ASSERT_TRUE(writeSeed());
    const std::string seedBytes = bytesOf(seed_);
    ASSERT_GT(seedBytes.size(), 8192u);
    std::string scrambled = seedBytes;
    for (std::size_t i = 4096; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
    std::string badPageSize = seedBytes;
    badPageSize[16] = 0x03;  // 768 bytes: no power of two
    const fs::path foreign = dir_.path() / "foreign.sqlite";
    ASSERT_TRUE(runSql(foreign, "create table notes (body text); insert into notes values ('mine');"));
    const std::string journal(3000, 'j');
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> companions;  // written beside the copy, each with the bytes above
    } cases[] = {
        {"not a database", [](const fs::path& p) { writeBytes(p, std::string(6000, 'x')); }, {"-journal"}},
        {"zero bytes", [](const fs::path& p) { writeBytes(p, ""); }, {}},
        {"shorter than a header", [&](const fs::path& p) { writeBytes(p, seedBytes.substr(0, 60)); }, {}},
        {"truncated", [&](const fs::path& p) { writeBytes(p, seedBytes.substr(0, 4096 + 100)); }, {}},
        {"cut by one byte",
         [&](const fs::path& p) { writeBytes(p, seedBytes.substr(0, seedBytes.size() - 1)); },
         {}},
        {"no valid page size", [&](const fs::path& p) { writeBytes(p, badPageSize); }, {}},
        {"corrupt pages", [&](const fs::path& p) { writeBytes(p, scrambled); }, {"-journal"}},
        {"another app's database", [&](const fs::path& p) { fs::copy_file(foreign, p); }, {"-wal", "-shm"}},
        {"a folder",
         [](const fs::path& p) {
             fs::create_directories(p);
             writeBytes(p / "inside", "kept");
         },
         {"-journal"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case: the check runs on the first use of each copy.
        const fs::path documents = dir_.path() / ("case" + std::to_string(++number));
        const fs::path copy = documents / "qelkm.sqlite";
        fs::create_directories(documents);
        plat::Paths::setDocuments(documents);
        c.make(copy);
        for (const auto& suffix : c.companions) writeBytes(copy.string() + suffix, journal + suffix);
        const bool folder = fs::is_directory(copy);
        const std::string before = folder ? bytesOf(copy / "inside") : bytesOf(copy);
        logged_.clear();

        EXPECT_EQ(db().getdata("select sname from provinces where _id = ?", {std::int64_t{1}}),
                  (Rows{Row{{"sname", std::string("广东")}}}));
        EXPECT_TRUE(db().execBySql("insert into billhistory (billcode, datetime) values (?, ?)",
                                   {std::string("123456789012"), std::string("2025-01-02 03:04:05")}));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(documents)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("qelkm.sqlite.broken-", 0) == 0 && name.find("-journal") == std::string::npos &&
                name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
                aside.push_back(entry);
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(folder ? bytesOf(aside[0] / "inside") : bytesOf(aside[0]), before);
        EXPECT_EQ(modeOf(aside[0]), folder ? 0700u : 0600u);
        for (const auto& suffix : c.companions) {
            SCOPED_TRACE(suffix);
            const fs::path moved = aside[0].string() + suffix;
            EXPECT_EQ(bytesOf(moved), journal + suffix);
            EXPECT_EQ(modeOf(moved), 0600u);
            EXPECT_FALSE(fs::exists(copy.string() + suffix));
        }
        EXPECT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(modeOf(copy), 0600u);
        ASSERT_GE(logged_.size(), 2u);
        EXPECT_NE(logged_[1].find(aside[0].filename().string()), std::string::npos) << logged_[1];
    }
}

// A copy left by a run that stopped in the middle of a write (its journal holds the pages as they were
// before) is the customer's database, not a broken one: the write is undone as SQLite undoes it, and the
// rows written before it are all there.
TEST_F(KxDBTest, ACopyLeftInTheMiddleOfAWriteIsRolledBackNotMovedAside) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    const fs::path work = dir_.path() / "work.sqlite";
    fs::copy_file(seed_, work);
    ASSERT_TRUE(runSql(work,
                       "insert into billhistory values ('123456789012', '2025-01-02 03:04:05');"
                       "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                       "insert into orderlist (orderno, detail) select i, 'kept' from n;"));
    // A write too big for a one-page cache reaches the file before its commit: the file and its journal,
    // taken as they lie now, are what a stop in the middle of the write leaves.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(work.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "pragma cache_size = 1; begin; delete from billhistory; "
                           "update orderlist set detail = hex(randomblob(300)) where orderno % 2 = 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(work, copy_);
    fs::copy_file(work.string() + "-journal", copy_.string() + "-journal");
    sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    ASSERT_GT(fs::file_size(copy_.string() + "-journal"), 0u);

    EXPECT_EQ(db().getdata("select billcode from billhistory"),
              (Rows{Row{{"billcode", std::string("123456789012")}}}));
    EXPECT_EQ(db().getdata("select count(*) as n from orderlist where detail = 'kept'"),
              (Rows{Row{{"n", std::int64_t{2000}}}}));
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
    EXPECT_EQ(modeOf(copy_), 0600u);
}

// Another process writing the copy while this one uses it for the first time: a copy in use is never
// judged from a half-written state. Each statement of the writer is the app's own pattern (open, one
// insert, close); a statement that finds the copy locked fails as SQLite says, every other one is kept.
TEST_F(KxDBTest, FirstUsesBesideAWriterKeepTheCopyAndEveryRowWritten) {
    // The bundled seed: checking a copy of its size takes as long as the app's own check.
    fs::create_directories(seed_.parent_path());
    fs::copy_file(fs::path(QELK_BUNDLE_DIR) / "db/qelkm.sqlite", seed_);
    ASSERT_EQ(db().getdata("select * from billhistory"), Rows{});
    const fs::path copy = copy_;
    SecondProcess writer([copy](int in, int out) {
        std::ostringstream report;
        for (int n = 0;; ++n) {
            pollfd stop{in, POLLIN, 0};
            if (::poll(&stop, 1, 0) > 0) break;
            // Without waiting for the disk, as on a fast one: what another process reads of the files
            // is the same, only the writes come closer together.
            const auto [rc, why] =
                runAlone(copy, "pragma synchronous = off; insert into billhistory values ('" +
                                   std::to_string(n) + "', 'w')");
            if (rc == SQLITE_DONE) {
                report << "row " << n << "\n";
            } else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
                report << "busy\n";
            } else {
                report << "error " << rc << " " << why << "\n";
            }
            if (n == 0) SecondProcess::write(out, "r");
        }
        SecondProcess::write(out, report.str());
    });
    ASSERT_TRUE(writer.started());
    ASSERT_EQ(writer.receive(), 'r');

    constexpr int kFirstUses = 1000;
    for (int i = 0; i < kFirstUses; ++i) {
        db().forgetCheckedCopyForTesting();
        (void)db().getdata("select count(*) from billhistory");
    }
    std::istringstream report(writer.finish());
    std::set<std::string> written;
    int busy = 0;
    std::vector<std::string> errors;
    for (std::string line; std::getline(report, line);) {
        if (line.rfind("row ", 0) == 0) {
            written.insert(line.substr(4));
        } else if (line == "busy") {
            ++busy;
        } else {
            errors.push_back(line);
        }
    }
    EXPECT_EQ(movedAside(documents_), std::vector<std::string>{}) << "of " << kFirstUses << " first uses";
    EXPECT_EQ(errors, std::vector<std::string>{});
    std::set<std::string> lost = written;
    for (const Row& row : db().getdata("select billcode from billhistory").value_or(Rows{}))
        lost.erase(kxDB::text(row, "billcode"));
    EXPECT_EQ(lost.size(), 0u) << "of " << written.size() << " rows written (" << busy
                               << " statements found the copy locked)";
}

// Another window of the app writing while this one makes its first-use checks: the check holds SQLite's
// locks for a moment, and a statement of the other window that meets them waits for them instead of
// failing, so no address or order it stores is dropped.
TEST_F(KxDBTest, AnotherInstancesStatementsWaitForTheFirstUseCheckInsteadOfFailing) {
    fs::create_directories(seed_.parent_path());
    fs::copy_file(fs::path(QELK_BUNDLE_DIR) / "db/qelkm.sqlite", seed_);
    ASSERT_EQ(db().getdata("select * from billhistory"), Rows{});
    // One statement of the other window for each first use here, the two racing.
    SecondProcess other([this](int in, int out) {
        int written = 0, failed = 0;
        for (int n = 0; SecondProcess::read(in) != '\0'; ++n) {
            // The app's own call, through its own object: the copy was checked before the fork.
            const bool done = db().execBySql("insert into billhistory (billcode, datetime) values (?, 'w')",
                                             {std::to_string(n)});
            ++(done ? written : failed);
        }
        SecondProcess::write(out, std::to_string(written) + " " + std::to_string(failed));
    });
    ASSERT_TRUE(other.started());
    constexpr int kFirstUses = 300;
    for (int i = 0; i < kFirstUses; ++i) {
        other.send('w');
        db().forgetCheckedCopyForTesting();
        (void)db().getdata("select count(*) from billhistory");
    }
    std::istringstream report(other.finish());
    int written = -1, failed = -1;
    report >> written >> failed;
    EXPECT_EQ(failed, 0) << "statements of the other window dropped, of " << kFirstUses;
    EXPECT_EQ(written, kFirstUses);
    const auto rows = db().getdata("select count(*) as n from billhistory");
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(kxDB::text(rows->front(), "n"), std::to_string(written));
    EXPECT_EQ(movedAside(documents_), std::vector<std::string>{});
}

// A writer stopped in the middle of its transaction while the copy is used for the first time: before
// it has touched the file (its journal written, the file as it was), once its pages have spilled into
// the file under its exclusive lock, and in the write-ahead log's mode. The copy is kept, and the
// writer's commit then goes through.
TEST_F(KxDBTest, AWriterPausedInTheMiddleOfAWriteKeepsItsCopyAndCommits) {
    ASSERT_TRUE(writeSeed());
    struct Case {
        const char* name;
        std::string write;  // the writer stops after it, before its commit
        const char* companion;
        bool spilled;  // the file itself holds pages of the unfinished write
        const char* count;
        std::int64_t rows;  // once committed
    } cases[] = {
        {"the journal written", "begin immediate; insert into billhistory values ('123456789012', 'w');",
         "-journal", false, "select count(*) as n from billhistory", 1},
        {"pages spilled into the file",
         "pragma cache_size = 1; begin; with recursive n(i) as (select 1 union all select i + 1 from n "
         "where i < 2000) insert into orderlist (orderno, detail) select i, hex(randomblob(300)) from n;",
         "-journal", true, "select count(*) as n from orderlist", 2000},
        {"a write-ahead log",
         "pragma journal_mode = wal; insert into billhistory values ('1', 'w'); begin immediate; "
         "insert into billhistory values ('2', 'w');",
         "-wal", false, "select count(*) as n from billhistory", 2},
    };
    // The writer stays paused until this side has used the copy: a statement that meets its hold fails
    // at once instead of waiting for it.
    const auto wait = db().busyWait();
    db().setBusyWait(std::chrono::milliseconds{0});
    struct Restore {
        std::chrono::milliseconds wait;
        ~Restore() { kxDB::mkxDb().setBusyWait(wait); }
    } restore{wait};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path documents = dir_.path() / ("paused" + std::to_string(++number));
        const fs::path copy = documents / "qelkm.sqlite";
        plat::Paths::setDocuments(documents);
        ASSERT_EQ(db().getdata(c.count), (Rows{Row{{"n", std::int64_t{0}}}}));
        const auto sizeBefore = fs::file_size(copy);

        SecondProcess writer([&](int in, int out) {
            sqlite3* w = nullptr;
            sqlite3_open_v2(copy.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr);
            if (sqlite3_exec(w, c.write.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                SecondProcess::write(out, std::string("x") + sqlite3_errmsg(w));
                return;
            }
            SecondProcess::write(out, "p");
            SecondProcess::read(in);
            const int rc = sqlite3_exec(w, "commit", nullptr, nullptr, nullptr);
            SecondProcess::write(out, rc == SQLITE_OK ? "c" : std::string("x") + sqlite3_errmsg(w));
            sqlite3_close(w);
        });
        ASSERT_TRUE(writer.started());
        ASSERT_EQ(writer.receive(), 'p') << writer.finish();
        EXPECT_EQ(fs::file_size(copy) > sizeBefore, c.spilled);

        db().forgetCheckedCopyForTesting();
        (void)db().getdata(c.count);
        EXPECT_EQ(movedAside(documents), std::vector<std::string>{});
        EXPECT_TRUE(fs::exists(copy.string() + c.companion));

        writer.send('g');
        EXPECT_EQ(writer.finish(), "c");
        EXPECT_EQ(movedAside(documents), std::vector<std::string>{});
        EXPECT_EQ(db().getdata(c.count), (Rows{Row{{"n", c.rows}}}));
    }
}

// A copy whose write-ahead log holds committed rows that its writer, stopped, never put into the file
// is the customer's database: judged once SQLite has read the log, and kept with those rows.
TEST_F(KxDBTest, ACopyWithCommittedRowsInItsLogIsKeptWithThem) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    const fs::path work = dir_.path() / "work.sqlite";
    fs::copy_file(seed_, work);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(work.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; "
                           "insert into billhistory values ('123456789012', '2025-01-02 03:04:05');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(work, copy_);
    fs::copy_file(work.string() + "-wal", copy_.string() + "-wal");
    sqlite3_close(writer);

    EXPECT_EQ(db().getdata("select billcode from billhistory"),
              (Rows{Row{{"billcode", std::string("123456789012")}}}));
    EXPECT_EQ(movedAside(documents_), std::vector<std::string>{});
}

// A journal or write-ahead log left without its copy (a run stopped while the copy was being moved
// aside, or the copy deleted alone) belongs to another database: it is moved aside, byte for byte and
// for the user alone, before the seed is copied in, so SQLite never plays it into the fresh copy.
TEST_F(KxDBTest, AJournalOrLogLeftWithoutItsCopyIsMovedAsideBeforeTheSeedIsCopied) {
    ASSERT_TRUE(writeSeed());
    const char* tenRows =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10) "
        "insert into billhistory select 100000000000 + i, '2024-01-01 00:00:00' from n;";
    struct Case {
        const char* name;
        std::string write;  // on an old copy; its companions are taken as they lie after it
        std::vector<std::string> companions;
    } cases[] = {
        {"a write-ahead log",
         std::string("pragma journal_mode = wal; pragma wal_autocheckpoint = 0; delete from provinces; ") +
             tenRows,
         {"-wal", "-shm"}},
        // The journal holds the old copy's pages with its rows, as they were before the write.
        {"a rollback journal",
         std::string(tenRows) +
             "pragma cache_size = 1; begin; delete from billhistory; delete from provinces; "
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
             "insert into orderlist (orderno, detail) select i, hex(randomblob(300)) from n;",
         {"-journal"}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path documents = dir_.path() / ("left" + std::to_string(++number));
        const fs::path copy = documents / "qelkm.sqlite";
        fs::create_directories(documents);
        const fs::path old = dir_.path() / ("old" + std::to_string(number) + ".sqlite");
        fs::copy_file(seed_, old);
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(old.c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, c.write.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        for (const auto& suffix : c.companions) {
            fs::copy_file(old.string() + suffix, copy.string() + suffix);
            fs::permissions(copy.string() + suffix, fs::perms(0644));
        }
        sqlite3_close(writer);
        std::vector<std::string> before;
        for (const auto& suffix : c.companions) before.push_back(bytesOf(copy.string() + suffix));
        plat::Paths::setDocuments(documents);
        logged_.clear();

        EXPECT_EQ(db().getdata("select count(*) as n from provinces"), (Rows{Row{{"n", std::int64_t{2}}}}));
        EXPECT_EQ(db().getdata("select count(*) as n from billhistory"), (Rows{Row{{"n", std::int64_t{0}}}}));

        const std::vector<std::string> aside = movedAside(documents);
        ASSERT_EQ(aside.size(), c.companions.size());
        // "qelkm.sqlite.broken-<time>" and the companion's own ending.
        const std::string stem = aside[0].substr(0, aside[0].rfind('-'));
        for (std::size_t i = 0; i < c.companions.size(); ++i) {
            SCOPED_TRACE(c.companions[i]);
            const fs::path moved = documents / (stem + c.companions[i]);
            EXPECT_EQ(bytesOf(moved), before[i]);
            EXPECT_EQ(modeOf(moved), 0600u);
        }
        ASSERT_GE(logged_.size(), 2u);
        EXPECT_NE(logged_[1].find("moved aside"), std::string::npos) << logged_[1];
    }
}

// A companion that cannot be moved aside (here because its new name would not fit the folder's path)
// keeps the seed out: nothing is copied in beside it, everything is left as it is, and the log says why.
TEST_F(KxDBTest, ACompanionThatCannotBeMovedKeepsTheSeedOut) {
    ASSERT_TRUE(writeSeed());
    // The longest path the system takes is 4095 bytes: the companion's and the seed's temporary name
    // fit below it, the name moved aside does not.
    fs::path documents = dir_.path();
    while (documents.string().size() < 4066) {
        const std::size_t room = 4066 - documents.string().size() - 1;
        documents /= std::string(std::min<std::size_t>(room, 200), 'd');
    }
    ASSERT_EQ(documents.string().size(), 4066u);
    fs::create_directories(documents);
    const fs::path journal = documents / "qelkm.sqlite-journal";
    writeBytes(journal, std::string(3000, 'j'));
    plat::Paths::setDocuments(documents);

    EXPECT_EQ(db().getdata("select * from billhistory"), std::nullopt);
    EXPECT_EQ(bytesOf(journal), std::string(3000, 'j'));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(documents)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"qelkm.sqlite-journal"});
    ASSERT_EQ(logged_.size(), 2u);
    EXPECT_EQ(logged_[1],
              "qelkm.sqlite-journal could not be moved aside (File name too long), so the seed is "
              "not copied in beside it");
}

// Two instances starting on a folder without the copy both copy the seed in. The one that is later to
// put its copy in place (here paused just before it, once it has moved a journal left without the copy
// aside) never replaces the copy that the other put in meanwhile, and the rows written there stay.
TEST_F(KxDBTest, ASeedCopiedInNeverReplacesACopyAnotherInstancePutInMeanwhile) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    writeBytes(copy_.string() + "-journal", std::string(512, 'j'));
    SecondProcess later([this](int in, int out) {
        // Paused at its log line about the journal, between its look for the copy and its copy-in.
        plat::Log::setSink([in, out](std::string_view line) {
            if (line.find("left without") == std::string_view::npos) return;
            SecondProcess::write(out, "p");
            (void)SecondProcess::read(in);
        });
        const bool done =
            db().execBySql("insert into billhistory (billcode, datetime) values ('later', 'l')", {});
        SecondProcess::write(out, done ? "d" : "f");
    });
    ASSERT_TRUE(later.started());
    ASSERT_EQ(later.receive(), 'p');
    // The first instance: the copy is missing, so it copies the seed in and writes to it.
    ASSERT_TRUE(db().execBySql("insert into billhistory (billcode, datetime) values ('first', 'f')", {}));
    later.send('g');
    EXPECT_EQ(later.finish(), "d");

    EXPECT_EQ(db().getdata("select billcode from billhistory order by billcode"),
              (Rows{Row{{"billcode", std::string("first")}}, Row{{"billcode", std::string("later")}}}));
    // The copy and the journal moved aside; no copy of the seed left under a temporary name.
    for (const std::string& name : documentsListing())
        EXPECT_TRUE(name == "qelkm.sqlite" || name.starts_with("qelkm.sqlite.broken-")) << name;
}

// A run stopped while it copies the seed in (here by the signal of the file size limit half way through
// the copy, as SIGKILL would stop it) leaves nothing in the folder: no part of a copy under a name that
// no later run would remove. The next run copies the seed in whole.
TEST_F(KxDBTest, ARunStoppedWhileTheSeedIsCopiedLeavesNothingBehind) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    const rlim_t half = fs::file_size(seed_) / 2;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit halfTheSeed{half, half};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &halfTheSeed);
        ::signal(SIGXFSZ, SIG_DFL);
        (void)db().getdata("select count(*) from provinces");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "wait status " << status;

    EXPECT_EQ(documentsListing(), std::vector<std::string>{});
    EXPECT_EQ(db().getdata("select count(*) as n from provinces"), (Rows{Row{{"n", std::int64_t{2}}}}));
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
}

// A snapshot folder of the check left by a run stopped during it holds a full copy of the customer's
// database: the first use removes it, and leaves one that a check (of any process) is using now.
TEST_F(KxDBTest, SnapshotFoldersLeftByAStoppedCheckAreRemovedAtFirstUse) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    const fs::path stale = documents_ / ".qelkm.sqlite.check-Ab12Cd";
    const fs::path inUse = documents_ / ".qelkm.sqlite.check-Zz99Yy";
    for (const fs::path& folder : {stale, inUse}) {
        fs::create_directories(folder);
        fs::copy_file(seed_, folder / "qelkm.sqlite");
    }
    SecondProcess checker([inUse](int in, int out) {
        const int fd = ::open(inUse.c_str(), O_RDONLY | O_DIRECTORY);
        SecondProcess::write(out, ::flock(fd, LOCK_EX) == 0 ? "h" : "x");
        SecondProcess::read(in);
    });
    ASSERT_EQ(checker.receive(), 'h');

    // The copy missing: the seed is copied, and the folders looked at.
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    auto listing = documentsListing();
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing, (std::vector<std::string>{".qelkm.sqlite.check-Zz99Yy", "qelkm.sqlite"}));

    // Once its check has ended, the copy there: the next first use removes it.
    checker.finish();
    db().forgetCheckedCopyForTesting();
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
}

// A seed that fails the check a copy gets is never copied: not for a missing copy, nor in place of a
// broken one, which stays where it is.
TEST_F(KxDBTest, ADamagedSeedIsNeverCopied) {
    ASSERT_TRUE(writeSeed());
    const std::string sound = bytesOf(seed_);
    struct Case {
        const char* name;
        std::string seed;
        const char* why;
    } cases[] = {
        {"not a database", std::string(6000, 'x'), "file is not a database"},
        {"cut short", sound.substr(0, sound.size() - 100), "cut short"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(seed_, c.seed);
        const fs::path documents = dir_.path() / ("damaged" + std::to_string(++number));
        plat::Paths::setDocuments(documents);
        logged_.clear();
        EXPECT_EQ(db().getdata("select * from billhistory"), std::nullopt);
        EXPECT_FALSE(fs::exists(documents / "qelkm.sqlite"));
        ASSERT_EQ(logged_.size(), 2u);
        EXPECT_NE(logged_[1].find("is damaged (" + std::string(c.why)), std::string::npos) << logged_[1];
        ASSERT_TRUE(kxDB::whySeedUnusable().has_value());
        EXPECT_NE(kxDB::whySeedUnusable()->find(c.why), std::string::npos);

        writeBytes(documents / "qelkm.sqlite", "broken");
        EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
        EXPECT_EQ(movedAside(documents), std::vector<std::string>{});
        EXPECT_EQ(bytesOf(documents / "qelkm.sqlite"), "broken");
    }
    writeBytes(seed_, sound);
    EXPECT_EQ(kxDB::whySeedUnusable(), std::nullopt);
}

TEST_F(KxDBTest, TheCheckRunsOnceAndKeepsAHealthyCopyWithItsRows) {
    ASSERT_TRUE(writeSeed());
    fs::create_directories(documents_);
    fs::copy_file(seed_, copy_);
    ASSERT_TRUE(runSql(copy_, "insert into billhistory values ('123456789012', '2025-01-02 03:04:05')"));
    // Left readable to others by an earlier version: the copy, and a copy it moved aside with its journal.
    const std::vector<fs::path> earlier = {copy_, documents_ / "qelkm.sqlite.broken-20240102-030405",
                                           documents_ / "qelkm.sqlite.broken-20240102-030405-journal"};
    for (const auto& file : earlier) {
        if (file != copy_) writeBytes(file, "old");
        fs::permissions(file, fs::perms(0644));
    }
    EXPECT_EQ(db().getdata("select billcode from billhistory"),
              (Rows{Row{{"billcode", std::string("123456789012")}}}));
    // Each is closed to them.
    for (const auto& file : earlier) EXPECT_EQ(modeOf(file), 0600u) << file;
    EXPECT_EQ(bytesOf(earlier[1]), "old");
    fs::remove(earlier[1]);
    fs::remove(earlier[2]);
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});

    // Broken later in the same run: no second move and no second copy; the calls fail as before.
    writeBytes(copy_, std::string(6000, 'x'));
    EXPECT_EQ(db().getdata("select billcode from billhistory"), Rows{});
    EXPECT_EQ(documentsListing(), std::vector<std::string>{"qelkm.sqlite"});
}

TEST_F(KxDBTest, TheCopyAndTheDocumentsFolderAreTheUsersAlone) {
    ASSERT_TRUE(writeSeed());
    plat::Paths::setDocuments(documents_ / "app");
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_EQ(modeOf(documents_ / "app"), 0700u);
    EXPECT_EQ(modeOf(documents_ / "app" / "qelkm.sqlite"), 0600u);

    // Left open by an earlier version, with the copy gone: the folder and the copy it moved aside.
    const fs::path earlier = dir_.path() / "earlier";
    fs::create_directories(earlier);
    fs::permissions(earlier, fs::perms(0755));
    writeBytes(earlier / "qelkm.sqlite.broken-20240102-030405", "old");
    fs::permissions(earlier / "qelkm.sqlite.broken-20240102-030405", fs::perms(0644));
    plat::Paths::setDocuments(earlier);
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_EQ(modeOf(earlier), 0700u);
    EXPECT_EQ(modeOf(earlier / "qelkm.sqlite.broken-20240102-030405"), 0600u);
}

TEST_F(KxDBTest, TheBundledSeedServesTheScreensStatements) {
    const fs::path bundled = fs::path(QELK_BUNDLE_DIR) / "db/qelkm.sqlite";
    ASSERT_TRUE(fs::exists(bundled)) << "build the bundle_db target";
    fs::create_directories(seed_.parent_path());
    fs::copy_file(bundled, seed_);

    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
    EXPECT_EQ(db().getdata("select count(*) as n from provinces where tag = ?", {std::int64_t{1}}),
              (Rows{Row{{"n", std::int64_t{31}}}}));
    EXPECT_EQ(db().getdata("select count(*) as n from provinces where tag = ?", {std::int64_t{2}}),
              (Rows{Row{{"n", std::int64_t{3}}}}));

    // flag keeps the texts "1" and "0", and the number 1 still selects the default.
    ASSERT_TRUE(db().execBySql("insert into senderaddress (linkMan, flag, customer) values (?, ?, ?)",
                               {std::string("张三"), std::string("1"), std::string("13800000000")}));
    EXPECT_EQ(db().getdata("select flag from senderaddress where customer = ? and flag = 1",
                           {std::string("13800000000")}),
              (Rows{Row{{"flag", std::string("1")}}}));
}

}  // namespace
