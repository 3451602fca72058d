// The delivery-time query over a canned reply: the fields the picker fills, the request it sends, and
// how each reply is shown.

#include <gtest/gtest.h>

#include "parcel/ExpressAgingViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/ChooseAreaViewController.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// Three space-separated parts: province, city, county. The query sends only the first two, as the
// test of the request shows.
constexpr char kShenzhen[] = "广东省 深圳市 南山区";
constexpr char kBeijing[] = "北京市 北京市 东城区";

// Each instance starts its own canned server and app session, then opens the screen by tapping row
// (3,0) and then row (0,2) of the table named "tableView". The members are built in declaration
// order, so the server exists before the session starts and outlives it on destruction.
struct AgingScreen {
    // The default reply has success code "1000" and a plain string as data, which the screen shows
    // after the "时效:" prefix.
    explicit AgingScreen(std::string reply = R"({"code":"1000","message":"成功","data":"2天"})")
        : server(std::move(reply)) {
        // EXPECT rather than ASSERT: a failed tap is recorded but construction goes on, so a wrong
        // screen shows up as the null check below.
        EXPECT_TRUE(app->tapRow(3, 0, "tableView"));
        EXPECT_TRUE(app->tapRow(0, 2, "tableView"));
        // dynamic_cast gives null when the top controller is of another type.
        screen = dynamic_cast<ExpressAgingViewController*>(app.topStack()->topViewController());
        EXPECT_NE(screen, nullptr);
    }
    // Sets both texts directly, bypassing the picker, so tests can give areas with fewer than
    // three parts.
    void fill(const std::string& sender, const std::string& destination) {
        screen->sendEdit()->setText(sender);
        screen->destinationEdit()->setText(destination);
    }
    // True only means the "onclick:" action found a target; whether a request went out is read
    // from the server.
    bool query() { return app->tapAction("onclick:"); }
    std::string result() { return screen->result()->text(); }

    CannedServer server;
    AppSession app;
    ExpressAgingViewController* screen = nullptr;
};

TEST(ExpressAging, OpensWithItsTitleAndSendsNothing) {
    AgingScreen aging;
    EXPECT_EQ(aging.app.topTitle(), "时效查询");
    EXPECT_EQ(aging.server.requestCount(), 0u);
    EXPECT_EQ(aging.result(), "");
}

// The sender picker is typed "A" and the destination picker "B". A picked area lands only in its
// own field, and the field gets the full names joined by spaces, not the short names tapped.
TEST(ExpressAging, ThePickerFillsTheFieldOfItsTagWithoutTheTag) {
    AgingScreen aging;
    ASSERT_TRUE(aging.app->tapAction("sendAreaClick:"));
    auto* picker = dynamic_cast<ChooseAreaViewController*>(aging.app.topStack()->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->type(), "A");
    ASSERT_TRUE(apptest::pickArea(aging.app.harness(), {"广东", "深圳", "南山区"}));
    EXPECT_EQ(aging.app.topStack()->topViewController(), aging.screen);
    EXPECT_EQ(aging.screen->sendEdit()->text(), kShenzhen);
    EXPECT_EQ(aging.screen->destinationEdit()->text(), "");

    ASSERT_TRUE(aging.app->tapAction("destinationClick:"));
    picker = dynamic_cast<ChooseAreaViewController*>(aging.app.topStack()->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->type(), "B");
    ASSERT_TRUE(apptest::pickArea(aging.app.harness(), {"北京", "北京", "东城区"}));
    EXPECT_EQ(aging.screen->sendEdit()->text(), kShenzhen);
    EXPECT_EQ(aging.screen->destinationEdit()->text(), kBeijing);

    // Leaving the picker by its back button changes nothing.
    ASSERT_TRUE(aging.app->tapAction("sendAreaClick:"));
    // Popping the picker with the back button returns to the same screen instance.
    ASSERT_TRUE(aging.app->tapLeftBarButton());
    EXPECT_EQ(aging.app.topStack()->topViewController(), aging.screen);
    EXPECT_EQ(aging.screen->sendEdit()->text(), kShenzhen);
}

TEST(ExpressAging, SendsProvinceAndCityOfEachAreaButNotTheCounty) {
    AgingScreen aging;
    aging.fill(kShenzhen, kBeijing);
    ASSERT_TRUE(aging.query());
    ASSERT_EQ(aging.server.requestCount(), 1u);
    // Only checks that the target carries this serviceCode followed by another parameter, not the
    // whole URL.
    EXPECT_NE(aging.server.lastTarget().find("serviceCode=ExpressAgingQuery&"), std::string::npos);
    // The parameter key is spelled "senderPorvince" as the screen sends it; the county part of
    // each field is dropped.
    EXPECT_EQ(aging.server.lastParams(),
              R"({"senderPorvince":"广东省","senderCity":"深圳市","destinationProvince":"北京市",)"
              R"("destinationCity":"北京市"})");
    EXPECT_EQ(aging.result(), "时效:2天");
    EXPECT_TRUE(aging.app->alerts().empty());
}

TEST(ExpressAging, AnEmptyOrCitylessAreaIsRefusedAndNothingSent) {
    struct Case {
        const char* sender;
        const char* destination;
    } cases[] = {{"", ""}, {kShenzhen, ""}, {"", kBeijing}, {"广东省", kBeijing}, {kShenzhen, "北京市"}};
    for (const Case& c : cases) {
        AgingScreen aging;
        aging.fill(c.sender, c.destination);
        ASSERT_TRUE(aging.query());
        auto alerts = aging.app->alerts();
        // The streamed case names which pair failed.
        ASSERT_EQ(alerts.size(), 1u) << c.sender << "/" << c.destination;
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].message, "寄件地址和目的地都不能为空！");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(aging.server.requestCount(), 0u);
    }
}

// Replies with data as the string "[]", an empty string, a JSON array or no data at all, a
// non-"1000" code even with data, code "-1", and a body that is not JSON each count as no data.
TEST(ExpressAging, EveryReplyButATimeShowsNoDataAndKeepsTheLastAnswer) {
    AgingScreen aging;
    aging.fill(kShenzhen, kBeijing);
    ASSERT_TRUE(aging.query());
    ASSERT_EQ(aging.result(), "时效:2天");
    const char* replies[] = {
        R"({"code":"1000","data":"[]"})",
        R"({"code":"1000","data":""})",
        R"({"code":"1000","data":[]})",
        R"({"code":"1000"})",
        R"({"code":"8006","message":"没有该线路","data":""})",
        R"({"code":"8006","data":"3天"})",
        R"({"code":"-1","message":"网络请求失败"})",
        "<html>not json</html>",
    };
    for (const char* reply : replies) {
        aging.server.setBody(reply);
        // Alerts accumulate over the loop, so each reply is checked for adding exactly one.
        std::size_t before = aging.app->alerts().size();
        ASSERT_TRUE(aging.query());
        ASSERT_EQ(aging.app->alerts().size(), before + 1) << reply;
        EXPECT_EQ(aging.app->alerts().back().message, "暂无数据！") << reply;
        EXPECT_EQ(aging.app->alerts().back().buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(aging.result(), "时效:2天") << reply;
    }
    // The non-JSON body is the one that leaves this log line.
    EXPECT_TRUE(aging.app->logContains("JSON解析失败jsonData"));

    // The fields keep their texts, and the next answer replaces the last.
    aging.server.setBody(R"({"code":"1000","data":"当日达"})");
    ASSERT_TRUE(aging.query());
    EXPECT_EQ(aging.result(), "时效:当日达");
    EXPECT_EQ(aging.screen->sendEdit()->text(), kShenzhen);
}

}  // namespace
