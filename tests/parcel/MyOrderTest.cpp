// The order list over a fixed-reply server and a real local table: the default range, the date checks,
// merging the server's orders into orderlist, listing the range newest first, the detail request and
// the order detail built from the server's answer or from the local row.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "parcel/AddressTableViewCell.h"
#include "parcel/ChooseTimeViewController.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "service/kxDB.h"
#include "shell/ConViewController.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "tests/parcel/StackOnPinnedDay.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

namespace {

using nlohmann::json;
using plat::headless::Harness;

// The logged-in customer: SetUp logs in with it, it is the default customer of a stored row, and
// order() puts it in every server order, so rows stored under any other customer test that the
// screen leaves them out.
constexpr char kMe[] = "13800138000";
// The alert text the screen shows when a query leaves nothing to list; test 137 reads it after the
// default reply finds no stored rows.
constexpr char kNoData[] = "暂无数据！";

// A row written straight into orderlist, bypassing the screen; only the cases about another
// customer's rows pass a fourth value.
struct Local {
    std::string orderno;
    std::string status;
    std::string datetime;
    std::string customer = kMe;
};

// One order shaped like the server sends it. The merge stores addressBook as four columns:
// province, city and county joined by single spaces, then linkMan, tel and the street address. The
// stored() expectations in test 172 show this.
json order(const std::string& orderno, const std::string& status, const std::string& datetime) {
    return {{"orderno", orderno},
            {"customer", kMe},
            {"status", status},
            {"datetime", datetime},
            {"remark", ""},
            {"billcode", ""},
            {"addressBook",
             {{"linkMan", "张三"},
              {"tel", "13800138000"},
              {"province", "广东省"},
              {"city", "深圳市"},
              {"county", "南山区"},
              {"address", "科技南路18号"}}}};
}

// Wraps data in the reply code "1000", the only code these tests treat as a successful query.
std::string success(const json& data) {
    return json{{"code", "1000"}, {"message", "成功"}, {"data", data}}.dump();
}

class MyOrderTest : public StackOnPinnedDay {
  protected:
    // The login comes before present() so the screen can read the customer when it loads; test 123
    // checks that customer() equals kMe.
    void SetUp() override {
        LoginState::storeAfterLogin(plat::Json::Value{{"customer", kMe}, {"userName", "张三"}}, "pw");
        present(screen_);
    }

    // Every local row gets the same address, name, tel and detail, so a row the merge touched
    // stands apart from one that only went through store(). ASSERT_TRUE in a void helper returns
    // from the helper only, so the calling test goes on after a failed insert.
    void store(const Local& row) {
        ASSERT_TRUE(kxDB::mkxDb().execBySql(
            "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) "
            "values (?, '广东省 深圳市 福田区', '李四', '139', '深南大道1号', ?, ?, ?)",
            {row.orderno, row.customer, row.status, row.datetime}));
    }

    // orderno|status|datetime of every stored row of the customer, in insertion order.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        // Ordering by rowid gives insertion order, so rows the merge appended show up in the order
        // it wrote them. A failed query gives an empty list.
        auto rows = kxDB::mkxDb().getdata("select * from orderlist order by rowid");
        if (!rows) return out;
        for (auto& row : *rows) {
            std::string line;
            for (const char* column :
                 {"orderno", "address", "name", "tel", "detail", "customer", "status", "datetime"}) {
                // A missing column prints as NULL, which tells a row with no value from one
                // holding an empty string. std::get throws if a column present holds something
                // other than text.
                auto it = row.find(column);
                line += (line.empty() ? "" : "|") +
                        (it == row.end() ? "NULL" : std::get<std::string>(it->second));
            }
            out.push_back(line);
        }
        return out;
    }

    // The rows on screen: "<name label>|<status label>|<address label>".
    std::vector<std::string> shown() {
        // Layout first, so the table has reloaded from the screen's latest items before its rows
        // are counted.
        harness_.layout();
        std::vector<std::string> out;
        plat::TableView* table = harness_.findTable("tableView");
        if (!table) return out;
        for (long r = 0; r < table->numberOfRowsInSection(0); ++r) {
            // A cell of any other class returns one marker line, so the comparison with the
            // expected rows fails visibly instead of crashing.
            auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRowAtIndexPath({0, r}));
            if (!cell) return {"not an address cell"};
            // A hidden status label prints as "hidden" whatever text it still holds.
            out.push_back(cell->name()->text() + "|" +
                          (cell->status()->isHidden() ? "hidden" : cell->status()->text()) + "|" +
                          cell->address()->text());
        }
        return out;
    }

    // Writes the text fields directly instead of going through the picker; the query and the date
    // check read whatever the fields hold.
    void setDates(const std::string& start, const std::string& end) {
        screen_->stimeText()->setText(start);
        screen_->etimeText()->setText(end);
    }

    // Parsed, because json equality ignores key order; test 151 compares the raw text on purpose,
    // to pin that order too.
    json lastParams() { return json::parse(server_.lastParams()); }

    std::vector<std::string> alertMessages() { return apptest::alertMessages(harness_); }

    // The default reply is code 8006 with empty data, a failed query. Tests that need orders from
    // the server replace it with setBody.
    apptest::CannedServer server_{R"({"code":"8006","message":"没有数据","data":[]})"};
    std::shared_ptr<MyOrderViewController> screen_ = std::make_shared<MyOrderViewController>();
};

TEST_F(MyOrderTest, OpensOnTheLastThreeDaysWithNothingListedOrSent) {
    EXPECT_EQ(screen_->navigationItem().titleView()->displayedText(), "我的订单");
    EXPECT_EQ(screen_->stimeText()->text(), "2015-03-02");
    EXPECT_EQ(screen_->etimeText()->text(), "2015-03-05");
    EXPECT_EQ(screen_->customer(), kMe);
    EXPECT_TRUE(screen_->items().empty());
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(harness_.alerts().empty());

    ASSERT_TRUE(harness_.tapLeftBarButton());
    EXPECT_EQ(harness_.screenClasses().size(), 1u);
}

// A start after the end raises one alert, has its OK button tapped and sends nothing. Equal days
// pass the check.
TEST_F(MyOrderTest, AStartAfterTheEndIsRefusedAndEqualDaysAreSent) {
    setDates("2015-03-06", "2015-03-05");
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    ASSERT_EQ(harness_.openAlerts().size(), 1u);
    EXPECT_EQ(harness_.openAlerts()[0].message, "开始时间不能大于结束时间!");
    EXPECT_EQ(harness_.openAlerts()[0].title, "");
    EXPECT_EQ(harness_.openAlerts()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(server_.requestCount(), 0u);
    ASSERT_TRUE(harness_.tapAlertButton(0));

    setDates("2015-03-05", "2015-03-05");
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_NE(server_.lastTarget().find("serviceCode=AppOrderQuery"), std::string::npos);
    // A list query sends the range with an empty orderno, and its keys go out in exactly this
    // order.
    EXPECT_EQ(server_.lastParams(),
              R"({"customer":"13800138000","startDate":"2015-03-05","endDate":"2015-03-05","orderno":""})");
    // The 8006 reply plus an empty table leaves nothing to list, so the last alert is kNoData.
    EXPECT_EQ(alertMessages().back(), kNoData);
}

TEST(MyOrderDates, CompareOneDay) {
    // The zone is fixed so that parsing a day does not depend on the host's zone.
    ScopedTimeZone zone{"Asia/Shanghai"};
    struct Case {
        const char* one;
        const char* another;
        int expected;
    } cases[] = {{"2015-03-06", "2015-03-05", 1},
                 {"2015-03-05", "2015-03-06", -1},
                 {"2015-03-05", "2015-03-05", 0},
                 {"2016-01-01", "2015-12-31", 1},
                 {"2015-3-5", "2015-03-05", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MyOrderViewController::compareOneDay(c.one, c.another), c.expected)
            << c.one << " " << c.another;
}

// The existing row for kMe gets the server's status while keeping its local address columns. The
// other customer's row with the same number stays as it was. New orders are appended in reverse
// reply order, C3 before B2.
TEST_F(MyOrderTest, TheServersOrdersAreMergedIntoTheTableAndListedNewestFirst) {
    store({"A1", "已接单", "2015-03-03 09:00:00"});
    store({"A1", "已接单", "2015-03-03 09:00:00", "13900000000"});  // another customer's order of that number
    // The server lists oldest first.
    server_.setBody(success(
        json::array({order("A1", "已签收", "2015-03-03 09:00:00"), order("B2", "", "2015-03-04 12:30:00"),
                     order("C3", "配送中", "2015-03-05 08:00:00")})));
    ASSERT_TRUE(harness_.tapAction("onclick:"));

    EXPECT_TRUE(harness_.alerts().empty());
    // orders() holds the reply reversed, newest at index 0.
    ASSERT_EQ(screen_->orders().size(), 3u);
    EXPECT_EQ(screen_->orders()[0]["orderno"], "C3");
    EXPECT_EQ(
        stored(),
        (std::vector<std::string>{
            "A1|广东省 深圳市 福田区|李四|139|深南大道1号|13800138000|已签收|2015-03-03 09:00:00",
            "A1|广东省 深圳市 福田区|李四|139|深南大道1号|13900000000|已接单|2015-03-03 09:00:00",
            "C3|广东省 深圳市 南山区|张三|13800138000|科技南路18号|13800138000|配送中|2015-03-05 08:00:00",
            "B2|广东省 深圳市 南山区|张三|13800138000|科技南路18号|13800138000||2015-03-04 12:30:00",
        }));
    // B2 is stored with an empty status but listed as 已接单. The list also includes A1, which the
    // server sent, but not the other customer's row.
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "订单号:C3|配送中|2015-03-05 08:00:00",
                           "订单号:B2|已接单|2015-03-04 12:30:00",
                           "订单号:A1|已签收|2015-03-03 09:00:00",
                       }));

    // Asked again, nothing is stored twice.
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    // The second merge updates the rows in place, so the count stays at four.
    EXPECT_EQ(stored().size(), 4u);
    EXPECT_EQ(shown().size(), 3u);
}

// Entries that are not objects, have no orderno, or have an orderno that is not a string are all
// dropped before storing and listing; only D4 survives.
TEST_F(MyOrderTest, RowsThatAreNotOrdersAreNeitherStoredNorListed) {
    json unnumbered = order("", "配送中", "2015-03-04 10:00:00");
    unnumbered.erase("orderno");
    json numberedByObject = order("", "配送中", "2015-03-04 11:00:00");
    numberedByObject["orderno"] = json::object();
    server_.setBody(success(json::array({"A1", 7, nullptr, json::array(), unnumbered, numberedByObject,
                                         order("D4", "配送中", "2015-03-04 12:00:00")})));
    ASSERT_TRUE(harness_.tapAction("onclick:"));

    ASSERT_EQ(screen_->orders().size(), 1u);
    EXPECT_EQ(stored(), std::vector<std::string>{"D4|广东省 深圳市 南山区|张三|13800138000|科技南路18号|"
                                                 "13800138000|配送中|2015-03-04 12:00:00"});
    EXPECT_EQ(shown(), std::vector<std::string>{"订单号:D4|配送中|2015-03-04 12:00:00"});
    EXPECT_TRUE(harness_.alerts().empty());
}

// The start day counts from its first second and the end day up to its last. The other customer's
// row is left out even though its time lies in the range.
TEST_F(MyOrderTest, AFailedReplyListsTheStoredOrdersOfTheRangeBoundsIncluded) {
    store({"in-last", "配送中", "2015-03-05 23:59:59"});
    store({"after", "配送中", "2015-03-06 00:00:00"});
    store({"in-first", "已签收", "2015-03-02 00:00:00"});
    store({"before", "已签收", "2015-03-01 23:59:59"});
    store({"other", "已签收", "2015-03-04 10:00:00", "13900000000"});

    const struct {
        std::string reply;
        bool notJson;
    } cases[] = {
        {R"({"code":"8006","message":"没有数据","data":[]})", false},
        {R"({"code":"0","message":"网络连接失败"})", false},
        {"<html>busy</html>", true},
        // Orders nested so deep that copying them would overflow the stack.
        {R"({"code":"1000","data":[)" + std::string(200'000, '[') + std::string(200'000, ']') + "]}", true},
    };
    for (const auto& c : cases) {
        server_.setBody(c.reply);
        // Cleared on each pass, so the log check sees only this tap's parse.
        harness_.clearLog();
        ASSERT_TRUE(harness_.tapAction("onclick:"));
        EXPECT_EQ(shown(), (std::vector<std::string>{"订单号:in-last|配送中|2015-03-05 23:59:59",
                                                     "订单号:in-first|已签收|2015-03-02 00:00:00"}))
            << c.reply.substr(0, 40);
        EXPECT_EQ(harness_.logContains("JSON解析失败jsonData"), c.notJson) << c.reply.substr(0, 40);
    }
    EXPECT_TRUE(harness_.alerts().empty());
    // No reply in the loop added or removed a stored row.
    EXPECT_EQ(stored().size(), 5u);
}

// An empty successful reply with no stored row in the new range raises kNoData and clears the
// earlier list, rather than leaving it on screen.
TEST_F(MyOrderTest, ARangeWithNothingSaysSoAndEmptiesTheList) {
    store({"old", "已签收", "2015-03-03 09:00:00"});
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    ASSERT_EQ(shown().size(), 1u);

    setDates("2015-02-01", "2015-02-28");
    server_.setBody(success(json::array()));
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    ASSERT_EQ(harness_.openAlerts().size(), 1u);
    EXPECT_EQ(harness_.openAlerts()[0].message, kNoData);
    EXPECT_EQ(harness_.openAlerts()[0].title, "");
    EXPECT_EQ(harness_.openAlerts()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(screen_->items().empty());
    EXPECT_TRUE(shown().empty());
}

// Tapping a row sends the same service query with the current range plus that row's orderno, and
// sets opType to "detail". The detail screen is filled from the first order of the answer.
TEST_F(MyOrderTest, ATapAsksForTheOrderAndShowsTheServersAnswer) {
    store({"A1", "已接单", "2015-03-04 09:00:00"});
    store({"B2", "已接单", "2015-03-03 09:00:00"});
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    ASSERT_EQ(shown().size(), 2u);

    json answer = order("A1", "配送中", "2015-03-04 09:00:00");
    // Differs from the local row's address, so the detail shown must have come from the server.
    answer["addressBook"]["address"] = "科技南路20号";
    server_.setBody(success(json::array({answer})));
    ASSERT_TRUE(harness_.tapRow(0, 0, "tableView"));

    EXPECT_EQ(
        lastParams(),
        (json{{"customer", kMe}, {"startDate", "2015-03-02"}, {"endDate", "2015-03-05"}, {"orderno", "A1"}}));
    EXPECT_EQ(screen_->opType(), "detail");
    EXPECT_EQ(screen_->selectData().at("orderno"), "A1");
    auto* detail = dynamic_cast<OrderDetailViewController*>(stack_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->orderno(), "A1");
    EXPECT_EQ(detail->linkMan(), "张三");
    EXPECT_EQ(detail->tel(), "13800138000");
    EXPECT_EQ(detail->address(), "广东省 深圳市 南山区 科技南路20号");
    EXPECT_EQ(detail->status(), "配送中");

    // Going back leaves the tapped row unselected, as the selection check below shows.
    ASSERT_TRUE(harness_.tapLeftBarButton());
    EXPECT_EQ(stack_->topViewController(), screen_.get());
    // The first row never shows as selected.
    EXPECT_FALSE(harness_.findTable("tableView")->indexPathForSelectedRow().has_value());

    // The next list is the whole range again, not the order just opened.
    server_.setBody(success(json::array()));
    // The next list query resets orderno to empty and opType to "order". The empty reply then
    // falls back to the two stored rows in the range.
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    EXPECT_EQ(lastParams()["orderno"], "");
    EXPECT_EQ(screen_->opType(), "order");
    EXPECT_EQ(shown().size(), 2u);
}

// The four replies are a failure code, an empty success, a network failure and a non-JSON body.
// Each one yields a detail built from the tapped local row.
TEST_F(MyOrderTest, WithoutAnOrderFromTheServerTheDetailComesFromTheLocalRow) {
    store({"A1", "已接单", "2015-03-04 09:00:00"});
    store({"B2", "", "2015-03-03 09:00:00"});
    ASSERT_TRUE(harness_.tapAction("onclick:"));
    // A stored empty status is listed as 已接单.
    EXPECT_EQ(shown()[1], "订单号:B2|已接单|2015-03-03 09:00:00");

    const std::string replies[] = {R"({"code":"8006","message":"订单不存在","data":[]})",
                                   success(json::array()), R"({"code":"0","message":"网络连接失败"})",
                                   "not json"};
    for (const std::string& reply : replies) {
        server_.setBody(reply);
        ASSERT_TRUE(harness_.tapRow(0, 1, "tableView")) << reply;
        EXPECT_EQ(lastParams()["orderno"], "B2");
        auto* detail = dynamic_cast<OrderDetailViewController*>(stack_->topViewController());
        ASSERT_NE(detail, nullptr) << reply;
        EXPECT_EQ(detail->orderno(), "B2");
        EXPECT_EQ(detail->linkMan(), "李四");
        EXPECT_EQ(detail->tel(), "139");
        EXPECT_EQ(detail->address(), "广东省 深圳市 福田区 深南大道1号");
        // The detail keeps the empty status; the list's substitution does not reach it.
        EXPECT_EQ(detail->status(), "");
        ASSERT_TRUE(harness_.tapLeftBarButton());
        EXPECT_FALSE(harness_.findTable("tableView")->indexPathForSelectedRow().has_value());
    }
}

TEST_F(MyOrderTest, TheDatePickerFillsTheFieldOfItsMarker) {
    // The start picker carries the marker "A" and opens on the start field's text; the end picker
    // carries "B".
    ASSERT_TRUE(harness_.tapAction("chooseStime:"));
    auto* picker = dynamic_cast<ChooseTimeViewController*>(stack_->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->a(), "A");
    EXPECT_EQ(picker->datetime(), "2015-03-02");
    // A day other than the one the field shows, so that a pick that changes nothing is seen.
    picker->didSelectRowAt(*picker->gv(), 2, 2);  // Wednesday 4 March
    EXPECT_EQ(stack_->topViewController(), screen_.get());
    EXPECT_EQ(screen_->stimeText()->text(), "2015-03-04");

    ASSERT_TRUE(harness_.tapAction("chooseEtime:"));
    picker = dynamic_cast<ChooseTimeViewController*>(stack_->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->a(), "B");
    picker->didSelectRowAt(*picker->gv(), 3, 0);  // Monday 9 March
    EXPECT_EQ(screen_->etimeText()->text(), "2015-03-09");
    EXPECT_EQ(screen_->stimeText()->text(), "2015-03-04");
    // Filling the fields sends no query.
    EXPECT_EQ(server_.requestCount(), 0u);

    // passValue takes a date followed by its marker letter, pads month and day to two digits, and
    // sets the matching field.
    screen_->passValue("2015-3-9A");
    EXPECT_EQ(screen_->stimeText()->text(), "2015-03-09");
    screen_->passValue("2014-12-31B");
    EXPECT_EQ(screen_->etimeText()->text(), "2014-12-31");
}

}  // namespace
