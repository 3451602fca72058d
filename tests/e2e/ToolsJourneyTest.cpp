// Journeys over real HTTP against courier-server: the waybill search with its history and scan, and the
// tools menu with the delivery-time query, the service-site search and the contraband list.

#include <gtest/gtest.h>

#include "parcel/FindBillViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/scan/BarcodeReaderController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/SiteDetailTableViewCell.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/TestImages.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;
using apptest::pickArea;

// Collects the name label of every row in section 0 of the "tableView" outlet. A row whose cell is
// not a SimpleTableViewCell gives "?", so a wrong cell type fails the comparison instead of
// crashing. A missing table gives an empty list, because the loop condition checks for null before
// each row.
std::vector<std::string> shownNames(AppSession& app) {
    std::vector<std::string> out;
    plat::TableView* table = app->findTable("tableView");
    for (long r = 0; table && r < table->numberOfRowsInSection(0); ++r) {
        auto cell = std::dynamic_pointer_cast<SimpleTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        out.push_back(cell ? cell->name()->text() : "?");
    }
    return out;
}

// Returns the text of the most recent alert, or an empty string when none has been shown, so a
// missing alert just fails the comparison.
std::string lastMessage(AppSession& app) {
    auto alerts = app->alerts();
    return alerts.empty() ? std::string() : alerts.back().message;
}

TEST(ToolsJourney, WaybillSearchHistoryScanAndClear) {
    CourierServerFixture server;
    AppSession app;
    scan_test::TestImages images;

    // Row 0 on the start table opens the waybill search, and its history is empty in a fresh
    // session.
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "我要查件");
    EXPECT_TRUE(shownNames(app).empty());

    // A number the server does not know still opens its (empty) trace and is recorded.
    ASSERT_TRUE(app->typeInto("billcodeText", "123456789012"));
    ASSERT_TRUE(app->tapAction("search:"));
    EXPECT_EQ(app.topTitle(), "运单号:123456789012");
    EXPECT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 0);
    // The trace's back closes the whole stack.
    ASSERT_TRUE(app->tapLeftBarButton());
    // A null top stack shows the trace's back dismissed the whole presented navigation stack, not
    // just the trace.
    EXPECT_EQ(app.topStack(), nullptr);

    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    // Reopening the search shows the number recorded in the history with its prefix, while the
    // text box starts empty again.
    EXPECT_EQ(shownNames(app), std::vector<std::string>{"单号:123456789012"});
    EXPECT_EQ(app->findOutletAs<plat::TextField>("billcodeText")->text(), "");

    // A bad number: the alert and nothing else.
    ASSERT_TRUE(app->typeInto("billcodeText", "10000000000"));
    ASSERT_TRUE(app->tapAction("search:"));
    EXPECT_EQ(lastMessage(app), "请输入12位单号!");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    // Only the search controller is on the stack, which shows no trace was pushed.
    EXPECT_EQ(app.topStack()->viewControllers().size(), 1u);

    // A scan hands its number to the box, the history and the trace.
    plat::BarcodeReaderController::setImageFile(images.barcode(scan_test::Code::Code128, "100000000001"));
    ASSERT_TRUE(app->tapAction("btclk:"));
    // The reader only delivers its result when it polls, so the clock must advance by one poll
    // interval or no trace ever opens.
    app->advance(plat::BarcodeReaderController::kPollInterval);
    EXPECT_EQ(app.topTitle(), "运单号:100000000001");
    EXPECT_EQ(app.topStack()->viewControllers().size(), 2u);
    // Unlike the first number, this one has a trace of five entries on the server, and the sign
    // label shows its signed-for line.
    EXPECT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 5);
    EXPECT_EQ(app->findOutletAs<plat::Label>("sign")->text(), "【深圳市南山区】快件已签收，签收人：本人");
    // The trace is popped directly, because its back button would close the whole stack and the
    // check on the box and history below would be lost.
    app.topStack()->popViewControllerAnimated(false);
    EXPECT_EQ(app->findOutletAs<plat::TextField>("billcodeText")->text(), "100000000001");
    // The history keeps insertion order and adds each new number at the end.
    EXPECT_EQ(shownNames(app), (std::vector<std::string>{"单号:123456789012", "单号:100000000001"}));
    // The image file is static state, so it is cleared to keep later reader use from decoding this
    // barcode.
    plat::BarcodeReaderController::setImageFile("");

    // A history row opens its trace over the real server.
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    EXPECT_EQ(app.topTitle(), "运单号:100000000001");
    EXPECT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 5);
    app.topStack()->popViewControllerAnimated(false);

    // Clearing removes every history entry.
    ASSERT_TRUE(app->tapAction("btClear:"));
    EXPECT_TRUE(shownNames(app).empty());
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(ToolsJourney, DeliveryTimeBetweenTwoCities) {
    CourierServerFixture server;
    AppSession app;
    // Row 0 of section 3 opens the tools menu, and row 2 there opens the delivery-time query.
    ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
    ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
    ASSERT_EQ(app.topTitle(), "时效查询");

    // Nothing chosen yet.
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(lastMessage(app), "寄件地址和目的地都不能为空！");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    // The empty-field check runs before any request, so the server has seen nothing.
    EXPECT_EQ(server.requestCount(), 0u);

    ASSERT_TRUE(app->tapAction("sendAreaClick:"));
    ASSERT_TRUE(pickArea(app.harness(), {"广东", "深圳", "南山区"}));
    // With only the sending end chosen the same alert appears, so both ends are required.
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(lastMessage(app), "寄件地址和目的地都不能为空！");
    ASSERT_TRUE(app->tapAlertButton("OK"));

    ASSERT_TRUE(app->tapAction("destinationClick:"));
    ASSERT_TRUE(pickArea(app.harness(), {"北京", "北京", "东城区"}));
    // Each field shows the picked province, city and county joined by spaces, in fuller forms than
    // the short names used to pick them.
    EXPECT_EQ(app->findOutletAs<plat::TextField>("sendEdit")->text(), "广东省 深圳市 南山区");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("destinationEdit")->text(), "北京市 北京市 东城区");
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(app->findOutletAs<plat::Label>("result")->text(), "时效:2天");
    // The alert count is kept so the next query can be shown to add exactly one alert.
    std::size_t alertsSoFar = app->alerts().size();

    // A line the server has no time for: the message, the last answer stays.
    ASSERT_TRUE(app->tapAction("destinationClick:"));
    ASSERT_TRUE(pickArea(app.harness(), {"新疆", "乌鲁木齐", "天山区"}));
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_EQ(app->alerts().size(), alertsSoFar + 1);
    EXPECT_EQ(lastMessage(app), "暂无数据！");
    // A failed query leaves the result label as it was instead of clearing it.
    EXPECT_EQ(app->findOutletAs<plat::Label>("result")->text(), "时效:2天");
    ASSERT_TRUE(app->tapAlertButton("OK"));

    // The same city at both ends.
    ASSERT_TRUE(app->tapAction("destinationClick:"));
    ASSERT_TRUE(pickArea(app.harness(), {"广东", "深圳", "福田区"}));
    ASSERT_TRUE(app->tapAction("onclick:"));
    // Both ends in the same city give a text answer where a day count would otherwise be.
    EXPECT_EQ(app->findOutletAs<plat::Label>("result")->text(), "时效:当日达");

    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(ToolsJourney, ServiceSitesOfACountyAndTheirDetail) {
    CourierServerFixture server;
    AppSession app;
    // The toggle is static and flips on each tap of the area field; setting it false makes the
    // first tap below open the picker whatever earlier tests left behind.
    SiteSearchViewController::pickerToggle() = false;
    ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    ASSERT_EQ(app.topTitle(), "服务网点");

    ASSERT_TRUE(app->tapAction("onClick:"));
    EXPECT_EQ(lastMessage(app), "请选择地区!");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    // Searching with no area chosen alerts without sending any request.
    EXPECT_EQ(server.requestCount(), 0u);

    ASSERT_TRUE(app->tapOutlet("areaEdit"));
    ASSERT_TRUE(pickArea(app.harness(), {"广东", "深圳", "南山区"}));
    ASSERT_TRUE(app->tapAction("onClick:"));
    // The two sites of the county are listed in the order the server sends them.
    EXPECT_EQ(shownNames(app), (std::vector<std::string>{"鹭程快递蛇口网点", "鹭程快递南山科技园网点"}));

    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    plat::TableView* detail = app->findTable("tableView");
    // The detail always has six rows, and fields the server leaves out show an empty value.
    ASSERT_EQ(detail->numberOfRowsInSection(0), 6);
    std::vector<std::pair<std::string, std::string>> rows;
    for (long r = 0; r < 6; ++r) {
        auto cell = std::dynamic_pointer_cast<SiteDetailTableViewCell>(detail->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        rows.emplace_back(cell->title()->text(), cell->value()->text());
    }
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"网点名称:", "鹭程快递蛇口网点"},
                                                                      {"联系电话:", "0755-86001002"},
                                                                      {"派送范围:", ""},
                                                                      {"不派送范围:", ""},
                                                                      {"特殊服务:", ""},
                                                                      {"备注:", ""}}));
    ASSERT_TRUE(app->tapLeftBarButton());
    // Back from the detail returns to the site search, unlike the trace's back, which closes the
    // whole stack.
    EXPECT_EQ(app.topTitle(), "服务网点");

    // The field gives the keyboard this time; the picker again the time after.
    ASSERT_TRUE(app->tapOutlet("areaEdit"));
    // The title is unchanged because this tap brought up the keyboard, not the picker; pressing
    // return dismisses it before the next tap.
    EXPECT_EQ(app.topTitle(), "服务网点");
    ASSERT_TRUE(app->pressReturn());
    ASSERT_TRUE(app->tapOutlet("areaEdit"));
    // A county without sites: the list empties and says so.
    ASSERT_TRUE(pickArea(app.harness(), {"广东", "深圳", "宝安区"}));
    ASSERT_TRUE(app->tapAction("onClick:"));
    // The list of the previous county is emptied rather than kept.
    EXPECT_TRUE(shownNames(app).empty());
    EXPECT_EQ(lastMessage(app), "暂无数据！");
    ASSERT_TRUE(app->tapAlertButton("OK"));

    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(ToolsJourney, ContrabandFromTheToolsMenu) {
    // There is no server fixture here: the contraband list is shown without any request.
    AppSession app;
    ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "禁运品");
    plat::TableView* table = app->findTable("tableView");
    ASSERT_EQ(table->numberOfRowsInSection(0), 15);
    // These cells are plain ones read through textLabel, not the custom cell type that shownNames
    // expects.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 14})->textLabel().text(), "(14)其他禁止寄递的物品。");
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

}  // namespace
