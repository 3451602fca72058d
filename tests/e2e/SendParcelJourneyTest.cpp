// A whole journey over real HTTP against courier-server as the demo customer: the sender address book
// filled from the server, a new default, an edit and a delete that the server keeps, then a parcel
// booked from the default address.

#include <gtest/gtest.h>

#include <algorithm>

#include "parcel/AddressViewController.h"
#include "parcel/SentViewController.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "tests/apptest/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;
using apptest::kDemoMobile;
using apptest::kDemoPassword;

std::size_t logCount(const CourierServerFixture& server, const std::string& text) {
    auto lines = server.logLines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> names(const AddressViewController& list) {
    std::vector<std::string> out;
    for (auto& row : list.items()) out.push_back(row.linkMan + " " + row.detail + " " + row.flag);
    return out;
}

void answer(AppSession& app, const std::string& message) {
    auto open = app->openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message, message);
    ASSERT_TRUE(app->tapAlertButton("OK"));
}

TEST(SendParcelJourney, AddressBookKeptWithTheServerThenAParcelFromTheDefault) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(kDemoMobile, kDemoPassword));
    ASSERT_EQ(app.topStack(), nullptr);

    // The book comes from the server the first time and is read back from the local table.
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    auto* list = dynamic_cast<AddressViewController*>(app.topStack()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(names(*list),
              (std::vector<std::string>{"张三 科技南路18号 1", "李四 世纪大道100号 0", "张三 建国路88号 0"}));
    EXPECT_EQ(logCount(server, "API SenderAddressBook 1000"), 1u);

    // A new default address.
    ASSERT_TRUE(app->tapAction("add:"));
    ASSERT_TRUE(app->tapAction("switchArea:"));
    ASSERT_TRUE(app->typeInto("name", "王五"));
    ASSERT_TRUE(app->typeInto("tell", "13812345678"));
    app->findOutletAs<plat::TextField>("area")->setText("浙江省 杭州市 西湖区");
    ASSERT_TRUE(app->typeInto("detail", "文三路 1号"));
    ASSERT_TRUE(app->pressReturn());
    ASSERT_TRUE(app->tapAction("onclick:"));
    answer(app, "地址添加成功!");
    EXPECT_EQ(app.topTitle(), "寄件地址");
    EXPECT_EQ(names(*list)[0], "王五 文三路1号 1");
    EXPECT_EQ(
        std::count_if(list->items().begin(), list->items().end(), [](auto& r) { return r.flag == "1"; }), 1);

    // Edit it, then delete 李四.
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    app->findOutletAs<plat::TextField>("detail")->setText("文三路2号");
    ASSERT_TRUE(app->tapAction("onclick:"));
    answer(app, "地址修改成功!");
    auto lisi =
        std::find_if(list->items().begin(), list->items().end(), [](auto& r) { return r.linkMan == "李四"; });
    ASSERT_NE(lisi, list->items().end());
    ASSERT_TRUE(app->tapRow(0, lisi - list->items().begin(), "tableView"));
    ASSERT_EQ(app.topTitle(), "修改地址");
    ASSERT_TRUE(app->tapRightBarButton());
    EXPECT_EQ(app.topTitle(), "寄件地址");
    EXPECT_TRUE(app->openAlerts().empty());

    // The server kept every change: an empty local book is filled again from it.
    ASSERT_TRUE(kxDB::mkxDb().execBySql("delete from senderaddress"));
    ASSERT_TRUE(app->tapAction("add:"));
    ASSERT_TRUE(app->tapLeftBarButton());
    auto shown = names(*list);
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> kept{"张三 科技南路18号 0", "张三 建国路88号 0", "王五 文三路2号 1"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(shown, kept);
    ASSERT_TRUE(app->tapLeftBarButton());
    ASSERT_EQ(app.topStack(), nullptr);

    // A parcel from the default address.
    ASSERT_TRUE(app.selectTab(0));
    ASSERT_TRUE(app->tapRow(1, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "我要寄件");
    auto* send = dynamic_cast<SentViewController*>(app.topStack()->topViewController());
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(app->tapAction("nameClick:"));
    EXPECT_EQ(app->findOutletAs<plat::TextField>("name")->text(), "王五");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("address")->text(), "浙江省 杭州市 西湖区");
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(logCount(server, "API AppOrder 1000"), 1u);
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "订单提交成功,跳转到我的订单中查找...");
    EXPECT_EQ(app.topTitle(), "我的订单");
    app->advance(1.5);
    EXPECT_TRUE(app->openAlerts().empty());
    auto orders = kxDB::mkxDb().getdata("select * from orderlist where orderno = ?", {send->orderNO()});
    ASSERT_TRUE(orders && orders->size() == 1);
    EXPECT_EQ(std::get<std::string>(orders->front().at("name")), "王五");
    EXPECT_EQ(std::get<std::string>(orders->front().at("status")), "已接单");
}

}  // namespace
