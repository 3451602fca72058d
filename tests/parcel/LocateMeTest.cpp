// Locate-me of the form screens, and the nearby screen's map, against the courier server's map stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "parcel/NearbyLocationViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/LocationSource.h"
#include "platform/map/MapView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "shell/LocateMeSession.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/HeldMapService.h"
#include "tests/support/ScopedHooks.h"
#include "tests/support/SlowConnectService.h"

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

// Three fixes in a row: Beijing and Hangzhou, whose answers the service holds, then a newest one whose
// search fails at once; the held answers are then let go one after the other. Every screen ends on the
// newest answer that succeeded (Hangzhou), whatever the failure and the order the held ones come in.
TEST(LocateMeOnScreens, AFailedNewestSearchLeavesTheScreenOnTheNewestAnswerThatSucceeded) {
    using Outcome = apptest::HeldMapService::Outcome;
    constexpr char kCustomer[] = "13800138000";
    const auto tap = [](const char* selector) {
        return [selector](apptest::AppSession& app) { return app->tapAction(selector); };
    };
    const auto tapRows = [](std::vector<std::pair<long, long>> rows) {
        return [rows](apptest::AppSession& app) {
            for (auto [section, row] : rows)
                if (!app->tapRow(section, row, "tableView")) return false;
            return true;
        };
    };
    // The texts a screen shows of its answers.
    const auto fields = [](std::vector<const char*> outlets) {
        return [outlets](apptest::AppSession& app) {
            std::vector<std::string> texts;
            for (const char* outlet : outlets) {
                auto* field = app->findOutletAs<plat::TextField>(outlet);
                texts.push_back(field ? field->text() : "<no field>");
            }
            return texts;
        };
    };
    const auto nearby = [](apptest::AppSession& app) {
        auto* screen = dynamic_cast<NearbyLocationViewController*>(app.topStack()->topViewController());
        std::vector<std::string> texts{screen->address()->text()};
        for (const auto& pin : screen->mapView()->annotations()) texts.push_back(pin->title());
        return texts;
    };
    const std::vector<std::string> hangzhouForm{"浙江省 杭州市 西湖区", "文三路"};
    const struct Case {
        const char* screen;  // its title
        std::function<bool(apptest::AppSession&)> open;
        std::size_t searchesPerFix;
        std::function<std::vector<std::string>(apptest::AppSession&)> shown;
        std::vector<std::string> hangzhou;
    } cases[] = {
        {"我要投诉",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 2}})(app) && tap("chooseArea:")(app);
         },
         1, fields({"area", "detail"}), hangzhouForm},
        {"我要寄件",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && app.selectTab(0) && tapRows({{1, 0}})(app) &&
                    tap("addressClick:")(app);
         },
         1, fields({"address", "detail"}), hangzhouForm},
        {"新增地址",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 1}})(app) && tap("add:")(app) && tap("chooseArea:")(app);
         },
         1, fields({"area", "detail"}), hangzhouForm},
        {"修改地址",
         [&](apptest::AppSession& app) {
             return app.selectTab(1) && tapRows({{0, 1}, {0, 0}})(app) && tap("chooseArea:")(app);
         },
         1, fields({"area", "detail"}), hangzhouForm},
        {"服务网点",
         [&](apptest::AppSession& app) {
             return tapRows({{3, 0}, {0, 1}})(app) && tap("areaClick:")(app);
         },
         1,
         fields({"areaEdit"}),
         {"浙江省 杭州市 西湖区"}},
        {"服务网点",
         [&](apptest::AppSession& app) {
             return app.selectTab(2) && tapRows({{0, 2}})(app) && tap("areaClick:")(app);
         },
         1,
         fields({"areaEdit"}),
         {"浙江省 杭州市 西湖区"}},
        {"附近网点",
         tapRows({{2, 0}}),
         2,
         nearby,
         {apptest::HeldMapService::kFormatted, apptest::HeldMapService::kPlaceName}},
    };
    const Outcome failures[] = {Outcome::ServerError, Outcome::NotFound, Outcome::Garbage, Outcome::Refused};
    const plat::Coordinate beijing{apptest::HeldMapService::kBeijingLatitude, 116.46};
    const plat::Coordinate hangzhou{30.27, 120.12};
    const plat::Coordinate newest{23.13, 113.32};
    std::size_t index = 0;
    for (const Case& c : cases) {
        for (bool beijingFirst : {true, false}) {
            const Outcome failure = failures[index++ % std::size(failures)];
            SCOPED_TRACE(std::string(c.screen) + ", newest " + apptest::HeldMapService::nameOf(failure) +
                         (beijingFirst ? ", Beijing let go first" : ", Hangzhou let go first"));
            plat::LocationSource::shared().reset();
            plat::LocationManager::reset();
            apptest::HeldMapService service;
            testsupport::ScopedMapServiceUrl serviceUrl(service.url());
            service.hold(beijing.latitude);
            service.hold(hangzhou.latitude);
            service.answerAt(newest.latitude, failure);
            apptest::AppSession app;
            LoginState::storeAfterLogin(plat::Json::Value{{"customer", kCustomer}, {"mobile", kCustomer}},
                                        "pw");
            ASSERT_TRUE(kxDB::mkxDb().execBySql(
                "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) "
                "values ('甲', '13912345678', '广东省 深圳市 南山区', '路1', '1', '1', '寄件人', ?)",
                {std::string(kCustomer)}));
            ASSERT_TRUE(c.open(app));
            ASSERT_EQ(app.topTitle(), c.screen);
            const std::vector<std::string> before = c.shown(app);

            std::size_t asked = 0;
            for (const plat::Coordinate& at : {beijing, hangzhou, newest}) {
                plat::LocationSource::shared().feed(at.latitude, at.longitude);
                app->advance(0);
                asked += c.searchesPerFix;
                ASSERT_TRUE(service.waitForRequests(asked));
            }
            // The newest fix's failures have reached the screen; the older answers are still held.
            ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(2 * c.searchesPerFix, 10));
            app->advance(0);
            EXPECT_EQ(c.shown(app), before);

            service.release(beijingFirst ? beijing.latitude : hangzhou.latitude);
            ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(c.searchesPerFix, 10));
            app->advance(0);
            service.release();
            app.settle();
            EXPECT_EQ(c.shown(app), c.hangzhou);
        }
    }
    plat::LocationSource::shared().reset();
    plat::LocationManager::reset();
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

// A screen closed while its searches are still connecting: once the connections are made, the position
// is not sent on them.
TEST(LocateMeOnScreens, AScreenClosedWhileItsSearchesConnectSendsNoPosition) {
    const struct Case {
        const char* screen;
        std::function<bool(apptest::AppSession&)> open;
        std::size_t searchesPerFix;
    } cases[] = {
        {"附近网点", [](apptest::AppSession& app) { return app->tapRow(2, 0, "tableView"); }, 2},
        {"我要投诉",
         [](apptest::AppSession& app) {
             return app.selectTab(1) && app->tapRow(0, 2, "tableView") && app->tapAction("chooseArea:");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        plat::LocationSource::shared().reset();
        plat::LocationManager::reset();
        testsupport::SlowConnectService service;
        testsupport::ScopedMapServiceUrl serviceUrl(service.url());
        apptest::AppSession app;
        LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c-42"}, {"mobile", "13800138000"}}, "pw");
        ASSERT_TRUE(c.open(app));
        ASSERT_EQ(app.topTitle(), c.screen);
        plat::LocationSource::shared().feed(22.5400, 113.9540);
        app->advance(0);
        ASSERT_TRUE(service.waitForConnecting(c.searchesPerFix));

        ASSERT_TRUE(app->tapLeftBarButton());
        app->advance(0);
        ASSERT_NE(app.topTitle(), c.screen);
        service.release();
        EXPECT_EQ(service.readConnections(c.searchesPerFix), "");
        app.settle();
    }
    plat::LocationSource::shared().reset();
    plat::LocationManager::reset();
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
