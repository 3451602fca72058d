// The local database object on a fresh copy of a seed in a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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

TEST_F(KxDBTest, StatementsThatFailAnswerNoAndSayInsertNo) {
    ASSERT_TRUE(writeSeed());
    struct Case {
        std::string sql;
        std::vector<kxDB::Value> values;
    } cases[] = {
        {"insert into nosuchtable values (?)", {std::string("x")}},
        {"insert into billhistory (billcode values (?)", {std::string("x")}},
        {"update billhistory set billcode = ?", {std::string("a"), std::string("b")}},
    };
    for (const auto& c : cases) {
        logged_.clear();
        EXPECT_FALSE(db().execBySql(c.sql, c.values)) << c.sql;
        EXPECT_EQ(logged_, (std::vector<std::string>{copy_.string(), "insert no."})) << c.sql;
    }
    EXPECT_EQ(db().getdata("select * from billhistory"), Rows{});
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
