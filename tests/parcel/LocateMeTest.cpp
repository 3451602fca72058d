// Locate-me of the form screens, and the nearby screen's map, against the courier server's map stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/LocationSource.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "shell/LocateMeSession.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/HeldMapService.h"
#include "tests/support/ScopedHooks.h"

namespace {

std::size_t geocodesAt(const apptest::CourierServerFixture& server) {
    const auto lines = server.logLines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("map regeocode") != std::string::npos;
    }));
}

class LocateMeTest : public ::testing::Test {
  protected:
    void fix(double lat, double lng) {
        plat::LocationSource::shared().feed(lat, lng);
        app_.settle();
    }
    std::size_t geocodes() const { return geocodesAt(server_); }

    // First in, last out: the location source is fresh before the app starts and after it has gone.
    testsupport::ScopedLocation location_;
    apptest::CourierServerFixture server_;
    apptest::AppSession app_;
};

TEST_F(LocateMeTest, EveryLaterFixRefillsTheAreaAndStreetFields) {
    auto area = std::make_shared<plat::TextField>();
    auto street = std::make_shared<plat::TextField>();
    auto locate = LocateMeSession::start({320, 504}, [&](const LocateMeSession::Result& found) {
        area->setText(found.areaText());
        street->setText(found.street);
    });
    ASSERT_TRUE(locate->mapView());
    EXPECT_EQ(locate->mapView()->frame(), plat::Rect(0, 0, 320, 504));
    EXPECT_EQ(locate->mapView()->window(), nullptr);
    EXPECT_FALSE(locate->mapView()->showsScale());
    EXPECT_FALSE(locate->mapView()->showsCompass());
    EXPECT_EQ(locate->mapView()->userTrackingMode(), plat::UserTrackingMode::Follow);

    fix(22.5400, 113.9540);
    EXPECT_EQ(area->text(), "广东省 深圳市 南山区");
    EXPECT_EQ(street->text(), "科技南路");

    // What the customer typed meanwhile is overwritten by the next fix.
    area->setText("typed");
    fix(39.9080, 116.4600);
    EXPECT_EQ(area->text(), "北京市 北京市 朝阳区");
    EXPECT_EQ(street->text(), "建国路");

    // Nothing near, latitude 0, a heading alone: the fields stay.
    fix(10.0, 10.0);
    fix(0, 116.46);
    plat::LocationSource::shared().feedHeading(10);
    app_->advance(0);
    EXPECT_EQ(area->text(), "北京市 北京市 朝阳区");
}

TEST_F(LocateMeTest, StartingAgainReplacesTheFirstAndStoppingEndsTheAnswers) {
    int first = 0;
    int second = 0;
    auto locate = LocateMeSession::start({320, 504}, [&](const LocateMeSession::Result&) { ++first; });
    locate = LocateMeSession::start({320, 504}, [&](const LocateMeSession::Result&) { ++second; });
    fix(22.5400, 113.9540);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(geocodes(), 1u);

    // A fix on its way when the screen lets go of locate-me reaches nobody.
    plat::LocationSource::shared().feed(22.5400, 113.9540);
    locate.reset();
    app_.settle();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(geocodes(), 1u);
}

// Every screen that follows the user stops when it leaves the screen stack, even while something
// still holds it (the HTTP client keeps the last screen that sent a request as its reply delegate).
TEST(LocateMeOnScreens, AScreenThatLeftTheStackSendsNoMorePositionsToTheMapService) {
    constexpr char kCustomer[] = "13800138000";
    apptest::CourierServerFixture server;
    auto tap = [](const char* selector) {
        return [selector](apptest::AppSession& app) { return app->tapAction(selector); };
    };
    auto tapRows = [](std::vector<std::pair<long, long>> rows) {
        return [rows](apptest::AppSession& app) {
            for (auto [section, row] : rows)
                if (!app->tapRow(section, row, "tableView")) return false;
            return true;
        };
    };
    const struct Case {
        const char* screen;  // its title
        std::function<bool(apptest::AppSession&)> open;
        // The locate control, or none for a screen that follows the user as it opens.
        const char* locate;
    } cases[] = {
        // The home tab reads the login state when it comes into view again.
        {"我要寄件",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && app.selectTab(0) && tapRows({{1, 0}})(app);
         },
         "addressClick:"},
        {"新增地址",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 1}})(app) && tap("add:")(app);
         },
         "chooseArea:"},
        {"修改地址",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 1}, {0, 0}})(app);
         },
         "chooseArea:"},
        {"服务网点", tapRows({{3, 0}, {0, 1}}), "areaClick:"},
        {"我要投诉",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 2}})(app);
         },
         "chooseArea:"},
        {"附近网点", tapRows({{2, 0}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        testsupport::ScopedLocation location;
        apptest::AppSession app;
        LoginState::storeAfterLogin(plat::Json::Value{{"customer", kCustomer}}, "pw");
        ASSERT_TRUE(kxDB::mkxDb().execBySql(
            "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) "
            "values ('甲', '13912345678', '广东省 深圳市 南山区', '路1', '1', '1', '寄件人', ?)",
            {std::string(kCustomer)}));
        ASSERT_TRUE(c.open(app));
        app.settle();
        ASSERT_EQ(app.topTitle(), c.screen);
        // Held here too, as the HTTP client may hold it.
        std::shared_ptr<plat::Object> screen = app->topContentScreen()->shared_from_this();
        if (c.locate) {
            ASSERT_TRUE(app->tapAction(c.locate));
        }

        plat::LocationSource::shared().feed(22.5400, 113.9540);
        app.settle();
        const std::size_t asked = geocodesAt(server);
        ASSERT_GE(asked, 1u);

        ASSERT_TRUE(app->tapLeftBarButton());
        app.settle();
        ASSERT_NE(app->topContentScreen(), screen.get());
        plat::LocationSource::shared().feed(39.9080, 116.4600);
        plat::LocationSource::shared().feed(22.5400, 113.9540);
        app.settle();
        EXPECT_EQ(geocodesAt(server), asked);
        EXPECT_EQ(plat::LocationSource::shared().liveViewCount(), 0u);
    }
}

// Answers come back in the order their transfers end; the form keeps the address of the newest fix.
TEST(LocateMeOnScreens, AnOlderFixsLateAnswerNeverOverwritesTheNewerAddress) {
    testsupport::ScopedLocation location;
    apptest::HeldMapService service;
    testsupport::ScopedMapServiceUrl serviceUrl(service.url());
    apptest::AppSession app;
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c-42"}, {"mobile", "13800138000"}}, "pw");
    ASSERT_TRUE(app.selectTab(1));
    ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
    ASSERT_EQ(app.topTitle(), "我要投诉");
    ASSERT_TRUE(app->tapAction("chooseArea:"));
    auto* area = app->findOutletAs<plat::TextField>("area");
    auto* street = app->findOutletAs<plat::TextField>("detail");
    ASSERT_TRUE(area && street);

    ASSERT_TRUE(service.overtake(1, [&] { app->advance(0); }));
    EXPECT_EQ(area->text(), "浙江省 杭州市 西湖区");
    EXPECT_EQ(street->text(), "文三路");

    service.release();
    app.settle();
    EXPECT_EQ(service.requests(), 2u);
    EXPECT_EQ(area->text(), "浙江省 杭州市 西湖区");
    EXPECT_EQ(street->text(), "文三路");
}

// A screen that has gone, or a locate-me session replaced by the next tap, sends nothing more: searches
// still waiting for a worker are never sent, and those under way end without waiting for the service.
TEST(LocateMeOnScreens, SearchesOfAScreenThatHasGoneNeverReachTheMapService) {
    const struct Case {
        const char* screen;
        // Opens the screen from the home tab and starts following the user.
        std::function<bool(apptest::AppSession&)> open;
        int fixes;  // each searches once on the site search, twice on the nearby map
        // Lets go of what searched.
        std::function<bool(apptest::AppSession&)> leave;
        // The searches of what follows the user afterwards: a new session geocodes the current position.
        std::size_t staying;
    } cases[] = {
        {"附近网点", [](apptest::AppSession& app) { return app->tapRow(2, 0, "tableView"); }, 6,
         [](apptest::AppSession& app) { return app->tapLeftBarButton(); }, 0},
        {"服务网点",
         [](apptest::AppSession& app) {
             return app->tapRow(3, 0, "tableView") && app->tapRow(0, 1, "tableView") &&
                    app->tapAction("areaClick:");
         },
         12, [](apptest::AppSession& app) { return app->tapAction("areaClick:"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        testsupport::ScopedLocation location;
        apptest::HeldMapService service;
        testsupport::ScopedMapServiceUrl serviceUrl(service.url());
        apptest::AppSession app;
        ASSERT_TRUE(c.open(app));
        ASSERT_EQ(app.topTitle(), c.screen);
        for (int i = 0; i < c.fixes; ++i) plat::LocationSource::shared().feed(30.27, 120.12 + i * 0.001);
        app->advance(0);
        // More searches than workers: some wait at the service, the rest for a worker.
        ASSERT_EQ(plat::WorkerPool::shared().outstanding(), 12u);
        ASSERT_TRUE(service.waitForRequests(plat::WorkerPool::kMaxThreads));

        ASSERT_TRUE(c.leave(app));
        app->advance(0);
        EXPECT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(c.staying, 10))
            << "a transfer of what has gone waits for the service";
        service.release();
        app.settle();
        EXPECT_EQ(service.requests(), plat::WorkerPool::kMaxThreads + c.staying);
    }
}

TEST_F(LocateMeTest, AreaTextKeepsThreePartsWhenOneIsEmpty) {
    struct Case {
        LocateMeSession::Result result;
        const char* area;
    } cases[] = {
        {{"广东省", "深圳市", "南山区", "", ""}, "广东省 深圳市 南山区"},
        {{"广东省", "", "南山区", "", ""}, "广东省  南山区"},
        {{"", "", "", "", ""}, "  "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.areaText(), c.area);
}

}  // namespace
