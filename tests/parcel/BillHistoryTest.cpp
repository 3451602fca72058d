/*
 * Tests the waybill history helpers: the twelve-digit check in isMailNO, and that record stores a
 * number only once, with the time it was first recorded. The second test runs a harness with a
 * fixed start time and reads the billhistory table straight from the database to see what record
 * wrote.
 */
#include <gtest/gtest.h>

#include "parcel/BillHistory.h"
#include "service/kxDB.h"
#include "tests/support/AppTestKit.h"

namespace {

// Only exactly twelve ASCII digits pass. Surrounding blanks, a letter, a trailing newline, an
// empty string and full-width digits all fail.
TEST(BillHistory, AWaybillNumberIsExactlyTwelveDigits) {
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {
        {"123456789012", true},
        {"000000000000", true},
        {"12345678901", false},
        {"1234567890123", false},
        {" 123456789012", false},
        {"123456789012 ", false},
        {"12345678901a", false},
        {"", false},
        {"１２３４５６７８９０１２", false},
        {"123456789012\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BillHistory::isMailNO(c.text), c.accepted) << "\"" << c.text << "\"";
}

TEST(BillHistory, ANumberIsRecordedOnceWithTheTimeItWasFirstSeen) {
    plat::headless::Harness::Options options;
    options.resources = QELK_BIN_DIR;
    options.startTime = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    plat::headless::Harness harness(options);

    // findByBillcode returns true while the number is absent and false once it has been recorded.
    EXPECT_TRUE(BillHistory::findByBillcode("100000000001"));
    BillHistory::record("100000000001");
    harness.advance(65);
    BillHistory::record("100000000001");
    // record does not apply the twelve-digit check, so "ABC-1" is stored as well.
    BillHistory::record("ABC-1");

    EXPECT_FALSE(BillHistory::findByBillcode("100000000001"));
    auto rows = kxDB::mkxDb().getdata("select billcode, datetime from billhistory order by rowid");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(std::get<std::string>((*rows)[0].at("billcode")), "100000000001");
    EXPECT_EQ(std::get<std::string>((*rows)[1].at("billcode")), "ABC-1");
    const std::string first = std::get<std::string>((*rows)[0].at("datetime"));
    const std::string second = std::get<std::string>((*rows)[1].at("datetime"));
    // datetime has 19 characters, and substr(17) gives its last two, the seconds. The first row
    // keeps 20 from the start time even though the number was recorded again 65 seconds later.
    // ABC-1, recorded after the advance, has 20 + 65 = 85 seconds, which shows as 25.
    EXPECT_EQ(first.size(), 19u);
    EXPECT_EQ(first.substr(17), "20");
    EXPECT_EQ(second.substr(17), "25");
}

}  // namespace
