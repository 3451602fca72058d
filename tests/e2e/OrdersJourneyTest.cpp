// The demo customer's orders over real HTTP against courier-server, whose clock stands where the app's
// starts: log in, list the default range, open one order, pick an empty range with the month picker,
// and a start after the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parcel/AddressTableViewCell.h"
#include "parcel/ChooseTimeViewController.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Label.h"
#include "service/kxDB.h"
#include "shell/DateConvenience.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;
using apptest::kDemoMobile;
using apptest::kDemoPassword;

std::string day(double date) { return plat::DateFormatter("yyyy-MM-dd").format(date); }

std::vector<std::string> shownOrders(AppSession& app) {
    app->layout();
    std::vector<std::string> out;
    plat::TableView* table = app->findTable("tableView");
    if (!table) return out;
    for (long r = 0; r < table->numberOfRowsInSection(0); ++r) {
        auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        out.push_back(cell ? cell->status()->text() : "?");
    }
    return out;
}

// Opens the picker of a date field, moves it by some months and chooses the Monday of the month's
// second week (always a day of the shown month).
void pickDate(AppSession& app, const char* action, int months) {
    ASSERT_TRUE(app->tapAction(action));
    auto* picker = dynamic_cast<ChooseTimeViewController*>(app.topStack()->topViewController());
    ASSERT_NE(picker, nullptr);
    for (int i = 0; i < months; ++i) ASSERT_TRUE(app->tapAction("rbck:"));
    for (int i = 0; i > months; --i) ASSERT_TRUE(app->tapAction("lbck:"));
    app->layout();
    auto row = picker->gv()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(app->tap(*row->contentView().subviews()[0]));
    EXPECT_EQ(app.topTitle(), "我的订单");
}

TEST(OrdersJourney, TheDemoOrdersListedStoredAndOpened) {
    CourierServerFixture server(static_cast<std::int64_t>(plat::headless::Harness::Options{}.startTime));
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(kDemoMobile, kDemoPassword));
    ASSERT_EQ(app.topStack(), nullptr);

    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "我的订单");
    auto* orders = dynamic_cast<MyOrderViewController*>(app.topStack()->topViewController());
    ASSERT_NE(orders, nullptr);
    const double now = plat::Clock::seconds();
    EXPECT_EQ(orders->stimeText()->text(), day(DateConvenience::offsetDay(now, -3)));
    EXPECT_EQ(orders->etimeText()->text(), day(now));
    EXPECT_TRUE(shownOrders(app).empty());

    // The three demo orders, newest first, each with the status its waybill has reached.
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_TRUE(app->alerts().empty());
    EXPECT_EQ(shownOrders(app), (std::vector<std::string>{"已接单", "配送中", "已签收"}));
    const auto& items = orders->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_GT(items[0].at("datetime"), items[1].at("datetime"));
    EXPECT_GT(items[1].at("datetime"), items[2].at("datetime"));

    auto rows = kxDB::mkxDb().getdata(
        "select orderno, address, name, tel, detail, status from orderlist where customer=? order by "
        "datetime",
        {std::string(kDemoMobile)});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    const char* statuses[] = {"已签收", "配送中", "已接单"};
    for (std::size_t i = 0; i < 3; ++i) {
        const kxDB::Row& row = (*rows)[i];
        EXPECT_EQ(std::get<std::string>(row.at("orderno")), items[2 - i].at("orderno"));
        EXPECT_EQ(std::get<std::string>(row.at("address")), "广东省 深圳市 南山区");
        EXPECT_EQ(std::get<std::string>(row.at("name")), "张三");
        EXPECT_EQ(std::get<std::string>(row.at("tel")), "13800138000");
        EXPECT_EQ(std::get<std::string>(row.at("detail")), "科技南路18号");
        EXPECT_EQ(std::get<std::string>(row.at("status")), statuses[i]);
    }

    // The order in delivery, as the server tells it again.
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    ASSERT_EQ(app.topTitle(), "订单详情");
    auto* detail = dynamic_cast<OrderDetailViewController*>(app.topStack()->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->orderno(), items[1].at("orderno"));
    EXPECT_EQ(detail->address(), "广东省 深圳市 南山区 科技南路18号");
    EXPECT_EQ(detail->status(), "配送中");
    EXPECT_EQ(detail->delivery()->image()->name(), "Bund.bundle/images/order_delivery_1.png");
    EXPECT_EQ(detail->sign()->image()->name(), "Bund.bundle/images/order_sign_2.png");
    ASSERT_TRUE(app->tapLeftBarButton());
    ASSERT_EQ(app.topTitle(), "我的订单");

    // Both dates a month back: nothing there, and the list empties.
    pickDate(app, "chooseStime:", -1);
    pickDate(app, "chooseEtime:", -1);
    EXPECT_LT(orders->etimeText()->text(), day(DateConvenience::offsetDay(now, -3)));
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "暂无数据！");
    EXPECT_TRUE(shownOrders(app).empty());
    ASSERT_TRUE(app->tapAlertButton(0));

    // A start a month ahead of the end is refused before anything is sent.
    const std::size_t sent = server.requestCount();
    pickDate(app, "chooseStime:", 1);
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "开始时间不能大于结束时间!");
    EXPECT_EQ(server.requestCount(), sent);

    ASSERT_TRUE(app->tapAlertButton(0));
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

}  // namespace
