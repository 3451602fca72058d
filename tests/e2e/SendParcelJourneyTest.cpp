// A whole journey over real HTTP against courier-server as the demo customer: the sender address book
// filled from the server, a new default, an edit and a delete that the server keeps, then a parcel
// booked from the default address. And the book kept as the server has it when a save or a delete is
// refused, or its transfer fails, at either of its steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "parcel/AddressViewController.h"
#include "parcel/SentViewController.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;
using apptest::kDemoMobile;
using apptest::kDemoPassword;
using courier::ApiFault;

// Counts the server log lines that contain the text anywhere, so a call logged once gives 1 and a
// missing call gives 0.
std::size_t logCount(const CourierServerFixture& server, const std::string& text) {
    auto lines = server.logLines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> names(const AddressViewController& list) {
    std::vector<std::string> out;
    // Each row becomes "linkMan detail flag"; a flag of "1" marks the default, and the journey
    // expects exactly one such row after a new default is saved.
    for (auto& row : list.items()) out.push_back(row.linkMan + " " + row.detail + " " + row.flag);
    return out;
}

std::vector<std::string> localBook() {
    std::vector<std::string> out;
    // A failed query is read as an empty book rather than an error, and std::get throws if any of
    // the four columns is not held as a string.
    for (auto& row : kxDB::mkxDb().getdata("select * from senderaddress").value_or(kxDB::Rows{})) {
        std::string line;
        for (const char* column : {"linkMan", "detail", "flag", "num"}) {
            // Every column, including the last, is followed by a space, so each line ends in one
            // trailing space that the per-step comparison relies on.
            line += std::get<std::string>(row.at(column)) + " ";
        }
        out.push_back(line);
    }
    // Sorted so that two books compare equal whatever order the table returns its rows in.
    std::sort(out.begin(), out.end());
    return out;
}

void answer(AppSession& app, const std::string& message) {
    auto open = app->openAlerts();
    // Exactly one alert must be open; its message is checked, then OK dismisses it so the next
    // step starts with no alert.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message, message);
    ASSERT_TRUE(app->tapAlertButton("OK"));
}

TEST(SendParcelJourney, AddressBookKeptWithTheServerThenAParcelFromTheDefault) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(kDemoMobile, kDemoPassword));
    // No pushed stack is left once login closes, so the row tapped next is on the tab's own
    // screen.
    ASSERT_EQ(app.topStack(), nullptr);

    // The book comes from the server the first time and is read back from the local table.
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    auto* list = dynamic_cast<AddressViewController*>(app.topStack()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(names(*list),
              (std::vector<std::string>{"张三 科技南路18号 1", "李四 世纪大道100号 0", "张三 建国路88号 0"}));
    // The first open of the list fetched the book from the server exactly once.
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
    // The expected detail has no space, although the text typed at the detail field had one.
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
    // The row index is 李四's position in the list as it stands after the edit.
    ASSERT_TRUE(app->tapRow(0, lisi - list->items().begin(), "tableView"));
    ASSERT_EQ(app.topTitle(), "修改地址");
    // On the edit screen the right bar button deletes; success leaves no alert and returns to the
    // list.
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
    // Back to the root, so no stack remains before switching to the first tab.
    ASSERT_TRUE(app->tapLeftBarButton());
    ASSERT_EQ(app.topStack(), nullptr);

    // A parcel from the default address.
    ASSERT_TRUE(app.selectTab(0));
    ASSERT_TRUE(app->tapRow(1, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "我要寄件");
    auto* send = dynamic_cast<SentViewController*>(app.topStack()->topViewController());
    ASSERT_NE(send, nullptr);
    // Fills the sender fields from the default address, which must now be 王五 with the area typed
    // when it was added.
    ASSERT_TRUE(app->tapAction("nameClick:"));
    EXPECT_EQ(app->findOutletAs<plat::TextField>("name")->text(), "王五");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("address")->text(), "浙江省 杭州市 西湖区");
    ASSERT_TRUE(app->tapAction("onclick:"));
    // Submitting the parcel made exactly one order call to the server.
    EXPECT_EQ(logCount(server, "API AppOrder 1000"), 1u);
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "订单提交成功,跳转到我的订单中查找...");
    EXPECT_EQ(app.topTitle(), "我的订单");
    // After 1.5 seconds of app time the success alert is expected to have closed without a tap.
    app->advance(1.5);
    EXPECT_TRUE(app->openAlerts().empty());
    // The order number held by the send screen finds the single local order row, which must carry
    // the default sender's name and the accepted status.
    auto orders = kxDB::mkxDb().getdata("select * from orderlist where orderno = ?", {send->orderNO()});
    ASSERT_TRUE(orders && orders->size() == 1);
    EXPECT_EQ(std::get<std::string>(orders->front().at("name")), "王五");
    EXPECT_EQ(std::get<std::string>(orders->front().at("status")), "已接单");
}

// From the list: the local book, then the book as the list fills it again from the server.
std::pair<std::vector<std::string>, std::vector<std::string>> localAndServer(AppSession& app) {
    // The local book is read before the table is emptied, then read again after the list refills
    // it from the server.
    std::vector<std::string> local = localBook();
    EXPECT_TRUE(kxDB::mkxDb().execBySql("delete from senderaddress"));
    EXPECT_TRUE(app->tapAction("add:"));
    EXPECT_TRUE(app->tapLeftBarButton());
    return {local, localBook()};
}

void fillNewAddress(AppSession& app, bool asDefault) {
    ASSERT_TRUE(app->tapAction("add:"));
    if (asDefault) {
        // switchArea: is tapped only for a default address, as in the journey's own new-default
        // step.
        ASSERT_TRUE(app->tapAction("switchArea:"));
    }
    ASSERT_TRUE(apptest::fillFields(app.harness(), {{"name", "王五"},
                                                    {"tell", "13812345678"},
                                                    {"area", "浙江省 杭州市 西湖区"},
                                                    {"detail", "文三路1号"}}));
}

TEST(SendParcelJourney, AFailedStepLeavesTheBookAsTheServerHasIt) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(kDemoMobile, kDemoPassword));
    ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
    auto* list = dynamic_cast<AddressViewController*>(app.topStack()->topViewController());
    ASSERT_NE(list, nullptr);
    // Gives the row index of a detail, looked up each time because earlier steps add, delete and
    // reorder rows; a missing detail fails the check and yields the list size.
    auto row = [&](const std::string& detail) {
        auto it = std::find_if(list->items().begin(), list->items().end(),
                               [&](auto& r) { return r.detail == detail; });
        EXPECT_NE(it, list->items().end()) << detail;
        return static_cast<long>(it - list->items().begin());
    };

    // Steps run in order and each expected book includes the changes that earlier steps left on
    // the server.
    struct Step {
        const char* what;
        // Faults apply to the next calls in turn: {None, Refuse} lets the first call of the tap
        // through and refuses the second.
        std::vector<ApiFault> faults;
        std::function<void()> open;  // the screen, ready for the tap that meets the faults
        bool deletes;
        const char* alert;
        std::vector<std::string> server;  // linkMan, detail, flag afterwards
    } steps[] = {
        {"new default, the old default's clear refused",
         {ApiFault::Refuse},
         [&] { fillNewAddress(app, true); },
         false,
         "地址添加失败，请稍后再试!",
         {"张三 科技南路18号 1", "张三 建国路88号 0", "李四 世纪大道100号 0"}},
        {"new default, the add refused",
         {ApiFault::None, ApiFault::Refuse},
         [&] { fillNewAddress(app, true); },
         false,
         "地址添加失败，请稍后再试!",
         {"张三 科技南路18号 0", "张三 建国路88号 0", "李四 世纪大道100号 0"}},
        {"a new address whose reply is lost",
         {ApiFault::DropReply},
         [&] { fillNewAddress(app, false); },
         false,
         "地址添加失败，请稍后再试!",
         {"张三 科技南路18号 0", "张三 建国路88号 0", "李四 世纪大道100号 0", "王五 文三路1号 0"}},
        {"the default kept, the edit's transfer failed",
         {ApiFault::None, ApiFault::DropBeforeCall},
         [&] {
             // 建国路88号 is made the default with a successful save, then its detail is changed ready
             // for the failing save.
             ASSERT_TRUE(app->tapRow(0, row("建国路88号"), "tableView"));
             ASSERT_TRUE(app->tapOutlet("switchFlag"));
             ASSERT_TRUE(app->tapAction("onclick:"));
             answer(app, "地址修改成功!");
             ASSERT_TRUE(app->tapRow(0, row("建国路88号"), "tableView"));
             app->findOutletAs<plat::TextField>("detail")->setText("建国路99号");
         },
         false,
         "数据修改失败，请稍后再试!",
         {"张三 科技南路18号 0", "张三 建国路88号 0", "李四 世纪大道100号 0", "王五 文三路1号 0"}},
        {"a delete whose reply is lost",
         {ApiFault::DropReply},
         [&] { ASSERT_TRUE(app->tapRow(0, row("世纪大道100号"), "tableView")); },
         true,
         "数据删除失败，请稍后再试!",
         {"张三 科技南路18号 0", "张三 建国路88号 0", "王五 文三路1号 0"}},
    };
    // Each step starts and ends on the list, since localAndServer returns there.
    for (const Step& step : steps) {
        step.open();
        // Faults are armed only after open() has run, so the calls that open() makes are not
        // affected.
        server.faultNextCalls(step.faults);
        if (step.deletes) {
            ASSERT_TRUE(app->tapRightBarButton());
        } else {
            ASSERT_TRUE(app->tapAction("onclick:"));
        }
        answer(app, step.alert);
        // After the failure alert the form is still on top, so this goes back to the list before
        // the books are read.
        ASSERT_TRUE(app->tapLeftBarButton());
        auto [local, kept] = localAndServer(app);
        // The local book must match the one refilled from the server, so a refused or lost call
        // never leaves the app disagreeing with the server.
        EXPECT_EQ(local, kept) << step.what;
        std::vector<std::string> shown;
        // Searching back from the character before the trailing space finds the space before num,
        // so "王五 文三路1号 0 <num> " becomes "王五 文三路1号 0".
        for (auto& line : kept) shown.push_back(line.substr(0, line.rfind(' ', line.size() - 2)));
        std::vector<std::string> expected = step.server;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << step.what;
    }
}

}  // namespace
