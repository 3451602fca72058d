/*
 * Covers the Me tab at index 1 and the profile screen it opens. It checks the six rows and what
 * each does when logged out or logged in, the header that switches between the user's name and the
 * login button, log-out, and the profile list. The tab reads LoginState when it appears. A state
 * change made while a pushed screen is open is seen only after that screen closes. One test writes
 * an address row into kxDB so the address book needs no server.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/MyDetailViewController.h"
#include "account/MyViewController.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "service/kxDB.h"
#include "shell/LoginState.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/ToolsTableViewCell.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;

// The alert text every row shows while nobody is logged in.
constexpr char kLoginRequired[] = "您还未登录系统，请登录...";

// Stores all four keys, with a fixed mobile and email, plus a password.
void logInAs(const char* customer, const char* userName) {
    LoginState::storeAfterLogin(
        plat::Json::Value{
            {"customer", customer}, {"userName", userName}, {"mobile", "13800138000"}, {"email", "a@b.c"}},
        "pw-me");
}

MyViewController* meTab(AppSession& app) { return dynamic_cast<MyViewController*>(app.tabScreen(1)); }

TEST(MeTab, ListsTheSixRowsWithTheirImages) {
    AppSession app;
    ASSERT_TRUE(app.selectTab(1));
    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    const std::pair<const char*, const char*> rows[] = {
        {"我的订单", "Bund.bundle/images/mine_order.png"},
        {"寄件地址", "Bund.bundle/images/mine_address.png"},
        {"我要投诉", "Bund.bundle/images/mine_complaint.png"},
        {"修改资料", "Bund.bundle/images/mnie_data.png"},
        {"修改密码", "Bund.bundle/images/mine_password.png"},
        {"退出当前账号", "Bund.bundle/images/more_logout.png"},
    };
    // Each of the six rows is 60 points high.
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    for (long r = 0; r < 6; ++r) {
        auto cell = std::dynamic_pointer_cast<ToolsTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->name()->text(), rows[r].first);
        EXPECT_EQ(cell->imageName()->image()->name(), rows[r].second);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 60);
    }
}

TEST(MeTab, LoggedOutEveryRowAsksForALoginFirst) {
    for (long row = 0; row < 6; ++row) {
        AppSession app;
        ASSERT_TRUE(app.selectTab(1));
        ASSERT_TRUE(app->tapRow(0, row, "tableView"));

        // openAlerts lists only the alerts still on screen, while alerts() also keeps dismissed
        // ones together with the index they were dismissed with.
        auto open = app->openAlerts();
        ASSERT_EQ(open.size(), 1u) << row;
        EXPECT_EQ(open[0].message, kLoginRequired);
        EXPECT_EQ(open[0].title, "");
        EXPECT_TRUE(open[0].buttons.empty());
        EXPECT_EQ(app.topTitle(), "登陆") << row;

        // The buttonless alert dismisses itself exactly one second after it appears. At 0.999 s it
        // is still open; at 1.000 s it is gone with index 0; five more seconds bring no new alert.
        app->advance(0.999);
        EXPECT_EQ(app->openAlerts().size(), 1u);
        app->advance(0.001);
        EXPECT_TRUE(app->openAlerts().empty());
        EXPECT_EQ(app->alerts()[0].dismissedWith, 0);
        app->advance(5);
        EXPECT_EQ(app->alerts().size(), 1u);
        // The log-out row logs nobody out: nothing was written.
        EXPECT_EQ(LoginState::read("customer"), "");
    }
}

TEST(MeTab, ShowsTheNameOrTheAccountIdOnceLoggedIn) {
    struct Case {
        const char* userName;
        const char* shown;
    } cases[] = {{"张三", "张三"}, {"", "c-7"}};
    for (const Case& c : cases) {
        AppSession app;
        logInAs("c-7", c.userName);
        ASSERT_TRUE(app.selectTab(1));
        auto* name = app->findOutletAs<plat::Label>("userName");
        auto* bt = app->findOutletAs<plat::Button>("bt");
        ASSERT_TRUE(name && bt);
        EXPECT_FALSE(name->isHidden());
        EXPECT_TRUE(bt->isHidden());
        EXPECT_EQ(name->text(), c.shown);
    }
}

TEST(MeTab, LoggedInRowsOpenTheirScreensAndLeaveNoRowSelected) {
    const char* titles[] = {"我的订单", "寄件地址", "我要投诉", "修改资料", "修改密码"};
    for (long row = 0; row < 5; ++row) {
        AppSession app;
        logInAs("c-1", "n");
        // With an address kept locally the address book asks the server nothing.
        ASSERT_TRUE(
            kxDB::mkxDb().execBySql("insert into senderaddress (linkMan, flag, num, type, customer) values "
                                    "('a', '1', 'n1', '寄件人', 'c-1')"));
        ASSERT_TRUE(app.selectTab(1));
        ASSERT_TRUE(app->tapRow(0, row, "tableView"));
        EXPECT_EQ(app.topTitle(), titles[row]);
        EXPECT_TRUE(app->alerts().empty());
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr);
        // Coming back from the pushed screen deselects the tapped row.
        EXPECT_FALSE(app->findTable("tableView")->indexPathForSelectedRow().has_value()) << row;
    }
}

TEST(MeTab, LogOutClearsTheStateAndOpensTheLoginScreen) {
    AppSession app;
    logInAs("c-1", "n");
    ASSERT_TRUE(app.selectTab(1));
    // When logged in, row 5 clears the state at once and opens the login screen without an alert.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));

    EXPECT_TRUE(app->alerts().empty());
    EXPECT_EQ(app.topTitle(), "登陆");
    EXPECT_EQ(LoginState::read("customer"), "");
    EXPECT_EQ(LoginState::read("userName"), "");
    EXPECT_FALSE(plat::CredentialStore::shared().get("password").has_value());

    // Until the login screen closes the tab keeps showing the old name.
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_TRUE(app->findOutletAs<plat::Label>("userName")->isHidden());
    EXPECT_FALSE(app->findOutletAs<plat::Button>("bt")->isHidden());
    // After the login screen closes, the header shows the login button again and the tab's
    // customer is empty.
    EXPECT_EQ(meTab(app)->customer(), "");
}

TEST(MeTab, LoginAndProfileButtons) {
    AppSession app;
    ASSERT_TRUE(app.selectTab(1));
    ASSERT_TRUE(app->tapAction("detailClick:"));
    EXPECT_EQ(app.topTitle(), "登陆");
    EXPECT_TRUE(app->alerts().empty());
    ASSERT_TRUE(app->tapLeftBarButton());

    logInAs("c-1", "张三");
    ASSERT_TRUE(app->tapAction("detailClick:"));
    EXPECT_EQ(app.topTitle(), "登陆");  // the tab has not read the new state yet
    ASSERT_TRUE(app->tapLeftBarButton());
    // Returning from the login screen lets the tab read the stored state, so the same button now
    // opens the profile.
    ASSERT_TRUE(app->tapAction("detailClick:"));
    EXPECT_EQ(app.topTitle(), "我的资料");

    ASSERT_TRUE(app->tapLeftBarButton());

    // The login button opens the login screen whatever the state, though it is hidden while logged in.
    meTab(app)->btClick(*app->findOutletAs<plat::Button>("bt"));
    EXPECT_EQ(app.topTitle(), "登陆");
    EXPECT_TRUE(app->alerts().empty());
}

TEST(MyDetail, ListsTheFourValuesOfTheLoginState) {
    AppSession app;
    LoginState::storeAfterLogin(
        plat::Json::Value{{"customer", "c-9"}, {"userName", "李四"}, {"mobile", "139"}}, "pw");
    ASSERT_TRUE(app.selectTab(1));
    ASSERT_TRUE(app->tapAction("detailClick:"));
    ASSERT_EQ(app.topTitle(), "我的资料");
    plat::TableView* table = app->findTable("tableview");
    ASSERT_NE(table, nullptr);
    // The profile lists customer, user name, mobile and email in that order. The email was never
    // stored, so it shows as empty.
    const std::pair<const char*, const char*> rows[] = {
        {"用户名:", "c-9"}, {"真实姓名:", "李四"}, {"手机号码:", "139"}, {"邮箱地址:", ""}};
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    for (long r = 0; r < 4; ++r) {
        auto cell = std::dynamic_pointer_cast<SiteDetailTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title()->text(), rows[r].first);
        EXPECT_EQ(cell->value()->text(), rows[r].second);
        // Profile rows are 50 points high.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 50);
    }
    // A tap on a profile row only deselects it; the screen stays open.
    ASSERT_TRUE(app->tapRow(0, 0, "tableview"));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    ASSERT_TRUE(app->tapRow(0, 2, "tableview"));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(app.topTitle(), "我的资料");

    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

}  // namespace
