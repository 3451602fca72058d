// The waybill search screen opened from the home tab: the history list, searching, tapping a recorded
// number, clearing, and back.

#include <gtest/gtest.h>

#include "parcel/BillDetailViewController.h"
#include "parcel/FindBillViewController.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "shell/SimpleTableViewCell.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// A success reply with one trace entry, so every opened trace holds one item.
constexpr char kTrace[] = R"({"code":"1000","data":[{"desc":"A","time":"t1"}]})";

// Opens the search screen from home row (0,0), with the canned trace as every reply.
struct FindBill {
    FindBill() : server(kTrace) {
        EXPECT_TRUE(app->tapRow(0, 0, "tableView"));
        screen = dynamic_cast<FindBillViewController*>(app.topStack()->topViewController());
        EXPECT_NE(screen, nullptr);
    }
    // Dereferences the lookup without a null check; the table must exist.
    plat::TableView& table() { return *app->findTable("tableView"); }
    // The rows as shown: "name|time".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        // Reads every row of section 0 through the data source; a cell of another type shows as
        // "?".
        for (long r = 0; r < table().numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<SimpleTableViewCell>(table().cellForRowAtIndexPath({0, r}));
            out.push_back(cell ? cell->name()->text() + "|" + cell->time()->text() : "?");
        }
        return out;
    }
    bool search(const std::string& number) {
        // Empties the box before typing, so each search starts from an empty field.
        app->findOutletAs<plat::TextField>("billcodeText")->setText("");
        // The search is not tapped when typing fails.
        return app->typeInto("billcodeText", number) && app->tapAction("search:");
    }
    // Back on the search screen from a trace pushed over it.
    void popTrace() {
        // Exactly the search screen and one trace. A failed ASSERT returns only from this helper,
        // and the test goes on.
        ASSERT_EQ(app.topStack()->viewControllers().size(), 2u);
        app.topStack()->popViewControllerAnimated(false);
    }

    CannedServer server;
    AppSession app;
    FindBillViewController* screen = nullptr;
};

// Clearing an empty list keeps the header and raises no alert.
TEST(FindBill, OpensFromTheHomeTabWithAnEmptyHistory) {
    FindBill find;
    EXPECT_EQ(find.app.topTitle(), "我要查件");
    EXPECT_EQ(find.app.topStack()->viewControllers().size(), 1u);
    EXPECT_EQ(find.app->findOutletAs<plat::TextField>("billcodeText")->placeholderColor(),
              plat::Color::white());
    EXPECT_EQ(find.table().numberOfSections(), 1);
    EXPECT_EQ(find.table().headerTitleForSection(0), "历史数据");
    EXPECT_TRUE(find.rows().empty());
    ASSERT_TRUE(find.app->tapAction("btClear:"));
    EXPECT_TRUE(find.rows().empty());
    EXPECT_EQ(find.table().headerTitleForSection(0), "历史数据");
    EXPECT_TRUE(find.app->alerts().empty());

    // Back closes the whole stack.
    ASSERT_TRUE(find.app->tapLeftBarButton());
    // Back on the root screen dismisses the whole stack, leaving no top stack.
    EXPECT_EQ(find.app.topStack(), nullptr);
}

TEST(FindBill, ANumberThatIsNotTwelveDigitsIsRefused) {
    FindBill find;
    // Eleven digits, thirteen digits, eleven digits plus a letter, and empty.
    for (const char* text : {"12345678901", "1234567890123", "12345678901a", ""}) {
        ASSERT_TRUE(find.search(text));
        // Only alerts still on screen; dismissing with OK means the next case again finds exactly
        // one.
        auto alerts = find.app->openAlerts();
        ASSERT_EQ(alerts.size(), 1u) << text;
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].message, "请输入12位单号!");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        ASSERT_TRUE(find.app->tapAlertButton("OK"));
        EXPECT_EQ(find.app.topStack()->viewControllers().size(), 1u);
    }
    EXPECT_TRUE(find.rows().empty());
    EXPECT_EQ(find.server.requestCount(), 0u);
}

// Four searches with "100000000001" repeated: each is sent, giving four requests, but the history
// keeps three numbers.
TEST(FindBill, SearchesAreListedOldestFirstOncePerNumberAndEachOpensItsTrace) {
    FindBill find;
    const char* numbers[] = {"100000000003", "100000000001", "100000000002", "100000000001"};
    for (const char* number : numbers) {
        ASSERT_TRUE(find.search(number));
        EXPECT_EQ(find.app.topTitle(), std::string("运单号:") + number);
        auto* trace = dynamic_cast<BillDetailViewController*>(find.app.topStack()->topViewController());
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(trace->items().size(), 1u);
        find.popTrace();
        // Moves the session clock on between searches, so each row gets its own time.
        find.app->advance(1);
    }
    EXPECT_EQ(find.server.requestCount(), 4u);
    // The list was redrawn after each new number, in the order they were first searched.
    auto rows = kxDB::mkxDb().getdata("select billcode, datetime from billhistory");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    std::vector<std::string> expected;
    for (const auto& row : *rows) {
        expected.push_back("单号:" + std::get<std::string>(row.at("billcode")) + "|" +
                           std::get<std::string>(row.at("datetime")));
    }
    EXPECT_EQ(find.rows(), expected);
    EXPECT_EQ(find.rows()[0].substr(0, std::string("单号:100000000003|").size()), "单号:100000000003|");
    // Rows are 40 points high.
    EXPECT_EQ(find.table().rectForRowAtIndexPath({0, 0})->height(), 40);
}

TEST(FindBill, TappingAnyRowOpensTheTraceOfItsNumberAndLeavesNoRowSelected) {
    FindBill find;
    // "ABC-12" is not twelve digits, yet a tapped row opens its trace without the length check
    // that guards typed input.
    for (const char* number : {"100000000001", "100000000002", "ABC-12"}) {
        ASSERT_TRUE(kxDB::mkxDb().execBySql("insert into billhistory (billcode, datetime) values (?, ?)",
                                            {std::string(number), std::string("2025-01-01 08:00:00")}));
    }
    // The list is read when the screen opens, not when it comes back into view.
    ASSERT_TRUE(find.app->tapLeftBarButton());
    ASSERT_TRUE(find.app->tapRow(0, 0, "tableView"));
    ASSERT_EQ(find.rows().size(), 3u);
    // Rows are tapped out of order; each title is looked up by the tapped row's index.
    for (long row : {0L, 2L, 1L}) {
        ASSERT_TRUE(find.app->tapRow(0, row, "tableView"));
        const char* numbers[] = {"100000000001", "100000000002", "ABC-12"};
        EXPECT_EQ(find.app.topTitle(), std::string("运单号:") + numbers[row]) << row;
        find.popTrace();
        // Returning from a trace leaves no row selected.
        EXPECT_FALSE(find.table().indexPathForSelectedRow().has_value()) << row;
    }
    // One request per tap.
    EXPECT_EQ(find.server.requestCount(), 3u);
}

TEST(FindBill, ARowWithANumberWhereTheTableHoldsTextShowsTheNumbersText) {
    FindBill find;
    // A copy whose table declares no column types keeps numbers as numbers.
    kxDB& db = kxDB::mkxDb();
    ASSERT_TRUE(db.execBySql("drop table billhistory"));
    ASSERT_TRUE(db.execBySql("create table billhistory (billcode, datetime)"));
    // Untyped columns keep the integer and real values as numbers.
    ASSERT_TRUE(db.execBySql("insert into billhistory values (100000000001, 20250102.5)"));
    ASSERT_TRUE(find.app->tapLeftBarButton());
    ASSERT_TRUE(find.app->tapRow(0, 0, "tableView"));
    // The integer shows as its digits and the real with six decimals: 20250102.5 becomes
    // "20250102.500000".
    EXPECT_EQ(find.rows(), std::vector<std::string>{"单号:100000000001|20250102.500000"});
}

// Clearing removes every row at once, both on screen and in the table, without asking; a later
// search adds a row again.
TEST(FindBill, ClearingEmptiesTheListAtOnceAndTheNextSearchAddsARowAgain) {
    FindBill find;
    ASSERT_TRUE(find.search("100000000001"));
    find.popTrace();
    ASSERT_TRUE(find.search("100000000002"));
    find.popTrace();
    ASSERT_EQ(find.rows().size(), 2u);

    ASSERT_TRUE(find.app->tapAction("btClear:"));
    EXPECT_TRUE(find.rows().empty());
    EXPECT_TRUE(find.app->alerts().empty());
    auto left = kxDB::mkxDb().getdata("select * from billhistory");
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());

    ASSERT_TRUE(find.search("100000000002"));
    find.popTrace();
    ASSERT_EQ(find.rows().size(), 1u);
    EXPECT_EQ(find.rows()[0].substr(0, find.rows()[0].find('|')), "单号:100000000002");
}

// Back on the pushed trace closes the whole stack, not just the trace.
TEST(FindBill, TheBackButtonOfAPushedTraceClosesTheStack) {
    FindBill find;
    ASSERT_TRUE(find.search("100000000001"));
    ASSERT_TRUE(find.app->tapLeftBarButton());
    EXPECT_EQ(find.app.topStack(), nullptr);
}

}  // namespace
