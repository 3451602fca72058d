// Journeys of the customer-care screens over real HTTP against courier-server: a complaint with the
// recipient's area from the area picker, a suggestion, and the version check of the more tab.

#include <gtest/gtest.h>

#include <algorithm>

#include "BuildSettings.h"
#include "account/ComplainViewController.h"
#include "account/MorViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/UIGridView.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;

bool serverLogged(const CourierServerFixture& server, const std::string& text) {
    auto lines = server.logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A user's tap on the first name of the picker's current level.
bool tapFirstArea(AppSession& app) {
    auto* picker = dynamic_cast<ChooseAreaViewController*>(app->topContentScreen());
    if (!picker || !picker->gv()) return false;
    app->layout();
    auto row = picker->gv()->cellForRowAtIndexPath({0, 0});
    return row && !row->contentView().subviews().empty() && app->tap(*row->contentView().subviews()[0]);
}

TEST(CustomerCare, AComplaintAndASuggestionReachTheServer) {
    ComplainViewController::setPickerToggleForTesting(false);
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(apptest::kDemoMobile, apptest::kDemoPassword));
    ASSERT_EQ(app.topStack(), nullptr);

    // The complaint, from the me tab; the contact phone is the account's own.
    ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
    ASSERT_EQ(app.topTitle(), "我要投诉");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("tell")->text(), apptest::kDemoMobile);
    ASSERT_TRUE(app->typeInto("billcode", "100000000001"));
    ASSERT_TRUE(app->typeInto("linkMan", "李四"));
    ASSERT_TRUE(app->typeInto("phone", "13912345678"));
    ASSERT_TRUE(app->tapOutlet("area"));
    ASSERT_TRUE(tapFirstArea(app));  // 北京
    ASSERT_TRUE(tapFirstArea(app));  // its city
    ASSERT_TRUE(tapFirstArea(app));  // its first county: the picker hands the area back and closes
    ASSERT_EQ(app.topTitle(), "我要投诉");
    std::string area = app->findOutletAs<plat::TextField>("area")->text();
    EXPECT_EQ(area.rfind("北京市 北京市 ", 0), 0u) << area;
    ASSERT_TRUE(app->typeInto("detail", "建国路88号"));
    ASSERT_TRUE(app->typeInto("complain", "快递员未按约定时间上门"));

    // A first try with the recipient's phone mistyped is refused on the device.
    app->findOutletAs<plat::TextField>("phone")->setText("1391234567");
    std::size_t requests = server.requestCount();
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(app->alerts().back().message, "收件人电话格式错误！");
    EXPECT_EQ(server.requestCount(), requests);
    ASSERT_TRUE(app->tapAlertButton("OK"));

    app->findOutletAs<plat::TextField>("phone")->setText("13912345678");
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_TRUE(serverLogged(server, "API Complaint 1000"));
    EXPECT_EQ(app->alerts().back().message, "投诉成功！");
    EXPECT_EQ(app.topStack(), nullptr);
    ASSERT_TRUE(app->tapAlertButton("OK"));

    // The suggestion, from the more tab, where the store publishes the installed version.
    ASSERT_TRUE(app.selectTab(2));
    EXPECT_TRUE(app->openAlerts().empty());
    ASSERT_TRUE(app->tapRow(0, 4, "tableView"));
    ASSERT_EQ(app.topTitle(), "意见反馈");
    ASSERT_TRUE(app->typeInto("nameEdit", "张三"));
    ASSERT_TRUE(app->typeInto("feedbackEdit", "希望增加夜间取件"));
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(app->alerts().back().message, "意见提交成功！");
    EXPECT_EQ(app.topStack(), nullptr);
    auto lines = server.logLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("API Complaint 1000") != std::string::npos; }),
        2);
}

TEST(CustomerCare, TheVersionRowAgainstTheStoreLookup) {
    {
        CourierServerFixture server;
        AppSession app;
        ASSERT_TRUE(app.selectTab(2));
        EXPECT_TRUE(serverLogged(server, "lookup resultCount 1"));
        EXPECT_TRUE(app->alerts().empty());
        ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
        ASSERT_EQ(app->openAlerts().size(), 1u);
        EXPECT_EQ(app->openAlerts()[0].message, "已是最高版本");
        EXPECT_EQ(app->openAlerts()[0].buttons, std::vector<std::string>{"知道了"});
    }
    {
        CourierServerFixture server("9.9.9");
        AppSession app;
        ASSERT_TRUE(app.selectTab(2));
        ASSERT_EQ(app->openAlerts().size(), 1u);
        EXPECT_EQ(app->openAlerts()[0].message, "新版本9.9.9 已发布！");
        ASSERT_TRUE(app->tapAlertButton("前往更新"));
        EXPECT_EQ(plat::Application::shared().openedURLs(),
                  std::vector<std::string>{std::string(build_settings::kStorePageUrl) +
                                           build_settings::kStoreId + "&mt=8"});
    }
}

}  // namespace
