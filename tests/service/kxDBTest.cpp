// The local database object on a fresh copy of a seed in a temporary folder.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
