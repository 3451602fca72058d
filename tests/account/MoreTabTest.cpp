/*
 * Tests the More tab at index 2: its six rows and the version check it runs against the store's
 * lookup service, both on load and again from the version row. It also covers the alerts and store
 * page that check leads to, and the shortcut, about and feedback rows. StoreStub serves lookups on
 * a loopback HTTP server and points StoreSettings at it for as long as it lives. Every test
 * therefore creates one before the session loads the tab, then reads back how many lookups were
 * made and with which id. Store versions are compared with the build's own version string.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>

#include "BuildSettings.h"
#include "account/MorViewController.h"
#include "account/MoreTableViewCell.h"
#include "account/StoreSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/LoopbackServer.h"

namespace {

using apptest::AppSession;

// The installed version that the app compares the store's answer with.
constexpr const char* kInstalled = build_settings::kAppVersion;

// A lookup reply with one result carrying the given version and the store id that the stub
// configures.
std::string storeText(const std::string& version) {
    return R"({"resultCount":1,"results":[{"version":")" + version + R"(","storeId":"900100200"}]})";
}

// The store's lookup service on loopback, answering every lookup with one status and text.
class StoreStub {
  public:
    explicit StoreStub(std::string body, int status = 200) : body_(std::move(body)), status_(status) {
        // The handler runs on the server's thread, so it and the accessors below share mutex_.
        http_.routes().Get("/lookup", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++requests_;
            lastId_ = request.get_param_value("id");
            response.status = status_;
            response.set_content(body_, "text/javascript; charset=utf-8");
        });
        // Starts from the defaults and swaps in the loopback lookup address, which ends in id= so
        // the app appends the store id. The page address and store id are fixed so the opened URL
        // can be checked exactly.
        StoreSettings store = StoreSettings::defaults();
        store.lookupAddress = http_.url("/lookup?id=");
        store.pageAddress = "https://store.example/app?id=";
        store.storeId = "900100200";
        StoreSettings::set(store);
    }
    // Restores the default settings so a later session does not reach this stopped server.
    ~StoreStub() { StoreSettings::set(StoreSettings::defaults()); }
    // Changes the reply for later lookups without restarting the server.
    void answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string lastId() const {
        std::lock_guard lock(mutex_);
        return lastId_;
    }

  private:
    mutable std::mutex mutex_;
    std::string body_;
    int status_;
    int requests_ = 0;
    std::string lastId_;
    // Last, so that it stops before what its handler uses goes.
    testsupport::LoopbackServer http_;
};

MorViewController* moreTab(AppSession& app) { return dynamic_cast<MorViewController*>(app.tabScreen(2)); }

// Row 5 is the version row; returns null when the table is missing.
std::shared_ptr<MoreTableViewCell> versionCell(AppSession& app) {
    plat::TableView* table = app->findTable("tableView");
    return table ? std::dynamic_pointer_cast<MoreTableViewCell>(table->cellForRowAtIndexPath({0, 5}))
                 : nullptr;
}

TEST(MoreTab, ListsTheSixRowsWithTheirImages) {
    StoreStub store(storeText(kInstalled));
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    const std::pair<const char*, const char*> rows[] = {
        {"关于鹭程", "Bund.bundle/images/more_about.png"},
        {"禁运品", "Bund.bundle/images/tools_contraband.png"},
        {"服务网点", "Bund.bundle/images/tools_network.png"},
        {"时效查询", "Bund.bundle/images/tools_aging.png"},
        {"意见反馈", "Bund.bundle/images/more_feedback.png"},
        {"检测升级", "Bund.bundle/images/more_version.png"},
    };
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    for (long r = 0; r < 6; ++r) {
        auto cell = std::dynamic_pointer_cast<MoreTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->name()->text(), rows[r].first);
        EXPECT_EQ(cell->imageName()->image()->name(), rows[r].second);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 60);
        // Only the version row may show its new-version mark or its version label.
        if (r < 5) {
            EXPECT_TRUE(cell->newMark()->isHidden());
            EXPECT_TRUE(cell->version()->isHidden());
        }
    }
}

TEST(MoreTab, TheCheckAtLoadComparesTheStoreVersionWithTheInstalledOne) {
    // An update is offered when a 200 reply's result has a version that differs from the installed
    // one, older as well as newer, and carries a store id. An equal version, a non-200 status, an
    // empty result list or a result without a store id offers nothing.
    struct Case {
        std::string body;
        int status;
        bool offersUpdate;
        const char* alert;  // the new-version message, or nullptr
    } cases[] = {
        {storeText(kInstalled), 200, false, nullptr},
        {storeText("9.0.0"), 200, true, "新版本9.0.0 已发布！"},
        {storeText("0.0.1"), 200, true, "新版本0.0.1 已发布！"},
        {R"({"resultCount":0,"results":[]})", 200, false, nullptr},
        {storeText("9.0.0"), 404, false, nullptr},
        {R"({"resultCount":1,"results":[]})", 200, false, nullptr},
        {R"({"resultCount":1,"results":[{"version":"9.0.0"}]})", 200, false, nullptr},
    };
    for (const Case& c : cases) {
        StoreStub store(c.body, c.status);
        AppSession app;
        ASSERT_TRUE(app.selectTab(2));
        // Loading the tab makes exactly one lookup, sent with the configured store id.
        EXPECT_EQ(store.requests(), 1) << c.body;
        EXPECT_EQ(store.lastId(), "900100200");
        MorViewController* more = moreTab(app);
        ASSERT_NE(more, nullptr);
        // flag is 1 exactly when an update is on offer, and 0 otherwise.
        EXPECT_EQ(more->flag(), c.offersUpdate ? 1 : 0) << c.body;
        EXPECT_EQ(more->version(), kInstalled);

        auto cell = versionCell(app);
        ASSERT_TRUE(cell);
        // The new mark and the version label are never shown together. Without an offer the label
        // reads "V " plus the installed version.
        EXPECT_EQ(cell->newMark()->isHidden(), !c.offersUpdate) << c.body;
        EXPECT_EQ(cell->version()->isHidden(), c.offersUpdate) << c.body;
        if (!c.offersUpdate) {
            EXPECT_EQ(cell->version()->text(), std::string("V ") + kInstalled);
        }

        if (c.alert) {
            ASSERT_EQ(app->openAlerts().size(), 1u) << c.body;
            auto alert = app->openAlerts()[0];
            EXPECT_EQ(alert.title, "");
            EXPECT_EQ(alert.message, c.alert);
            EXPECT_EQ(alert.buttons, (std::vector<std::string>{"知道了", "前往更新"}));
            EXPECT_EQ(alert.tag, MorViewController::kNewVersionAlertTag);
        } else {
            EXPECT_TRUE(app->alerts().empty()) << c.body;
        }
        // Only an equal version is logged as up to date; failed or empty lookups log nothing.
        EXPECT_EQ(app->logContains("已是最新版本！"), c.body == storeText(kInstalled)) << c.body;
    }
}

TEST(MoreTab, UpToDateTheVersionRowSaysSoWithoutAskingAgain) {
    StoreStub store(storeText(kInstalled));
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    // After an equal check at load, the version row answers from that result without a new lookup,
    // so the request count stays at 1.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "已是最高版本");
    EXPECT_EQ(app->openAlerts()[0].title, "");
    EXPECT_EQ(app->openAlerts()[0].buttons, std::vector<std::string>{"知道了"});
    EXPECT_EQ(store.requests(), 1);
    ASSERT_TRUE(app->tapAlertButton("知道了"));
    // The acknowledging button opens no URL and pushes nothing.
    EXPECT_TRUE(plat::Application::shared().openedURLs().empty());
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_FALSE(app->findTable("tableView")->indexPathForSelectedRow().has_value());
}

TEST(MoreTab, ANewVersionOffersTheStorePageAndTheRowAsksAgain) {
    StoreStub store(storeText("2.0.0"));
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    // Dismissing the offer with the first button opens no URL.
    ASSERT_TRUE(app->tapAlertButton("知道了"));
    EXPECT_TRUE(plat::Application::shared().openedURLs().empty());

    // With the flag set the row runs the check again; the store still differs, so it offers again.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 2);
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "新版本2.0.0 已发布！");
    ASSERT_TRUE(app->tapAlertButton("前往更新"));
    // The update button opens the page address followed by the store id and &mt=8.
    EXPECT_EQ(plat::Application::shared().openedURLs(),
              std::vector<std::string>{"https://store.example/app?id=900100200&mt=8"});
    EXPECT_EQ(app.topStack(), nullptr);

    // Once the store publishes the installed version, the check finds it equal and says nothing...
    store.answer(storeText(kInstalled));
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 3);
    EXPECT_TRUE(app->openAlerts().empty());
    EXPECT_EQ(moreTab(app)->flag(), 0);
    // ...and the next tap tells the customer the app is up to date.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 3);
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "已是最高版本");
}

TEST(MoreTab, WithoutAnAnswerFromTheStoreNothingClaimsTheAppIsUpToDate) {
    // The store answers every lookup with status 503 and an empty body.
    StoreStub store("", 503);
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    EXPECT_TRUE(app->alerts().empty());
    // With no answer, the row still shows the installed version.
    EXPECT_EQ(versionCell(app)->version()->text(), std::string("V ") + kInstalled);

    // The row asks the store again; still no answer: still no claim.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 2);
    EXPECT_TRUE(app->alerts().empty());

    // An empty result list is no answer either: the tap asks the store again and stays silent.
    store.answer(R"({"resultCount":0,"results":[]})");
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 3);
    EXPECT_TRUE(app->alerts().empty());

    // Once an answer compares equal, the same tap says so.
    store.answer(storeText(kInstalled));
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(store.requests(), 4);
    ASSERT_EQ(app->alerts().size(), 1u);
    EXPECT_EQ(app->alerts()[0].message, "已是最高版本");
}

TEST(MoreTab, ShortcutRowsOpenTheirScreensOnANewStack) {
    StoreStub store(storeText(kInstalled));
    const char* titles[] = {"关于鹭程", "禁运品", "服务网点", "时效查询"};
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    for (long row = 0; row < 4; ++row) {
        ASSERT_TRUE(app->tapRow(0, row, "tableView"));
        EXPECT_EQ(app.topTitle(), titles[row]);
        ASSERT_NE(app.topStack(), nullptr);
        EXPECT_EQ(app.topStack()->viewControllers().size(), 1u);
        EXPECT_TRUE(app->alerts().empty());
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr) << row;
        EXPECT_FALSE(app->findTable("tableView")->indexPathForSelectedRow().has_value()) << row;
    }
    // The shortcut rows trigger no lookup, so the one made at load remains the only one.
    EXPECT_EQ(store.requests(), 1);
}

TEST(MoreTab, TheAboutPageScrollsOverTwiceTheScreenHeight) {
    StoreStub store(storeText(kInstalled));
    // On a 375 by 667 screen the about page's scroll view fills the screen, and its content is
    // twice the screen height.
    AppSession app({375, 667});
    ASSERT_TRUE(app.selectTab(2));
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    auto* scroll = app->findOutletAs<plat::ScrollView>("scrollview");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame(), plat::Rect(0, 0, 375, 667));
    EXPECT_EQ(scroll->contentSize(), plat::Size(375, 2 * 667));
    EXPECT_EQ(scroll->backgroundColor(), plat::Color::white());
}

TEST(MoreTab, FeedbackNeedsALoginAndTheTabReadsTheLoginAgainWhenItComesBack) {
    StoreStub store(storeText(kInstalled));
    AppSession app;
    ASSERT_TRUE(app.selectTab(2));
    ASSERT_TRUE(app->tapRow(0, 4, "tableView"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "您还未登录系统，请登录...");
    EXPECT_TRUE(app->openAlerts()[0].buttons.empty());
    EXPECT_EQ(app.topTitle(), "登陆");
    // The buttonless login alert closes itself after one second.
    app->advance(1);
    EXPECT_TRUE(app->openAlerts().empty());

    LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c-3"}, {"mobile", "13800138000"}}, "pw");
    // Closing the login screen brings the tab back, and the tab then reads the stored customer
    // again.
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(moreTab(app)->customer(), "c-3");
    ASSERT_TRUE(app->tapRow(0, 4, "tableView"));
    EXPECT_EQ(app.topTitle(), "意见反馈");
    // alerts() still holds the earlier login alert, which shows the feedback form opened without
    // raising another one.
    EXPECT_EQ(app->alerts().size(), 1u);
}

}  // namespace
