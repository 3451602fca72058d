// The nearby-sites map against the courier server's map stand-in: the home tab opens it, fixes fill the
// address and pin the brand's sites around the user, one answer's pins replacing the last; the pins drop
// in, show their site when tapped and can be dragged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parcel/NearbyLocationViewController.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/LocationManager.h"
#include "platform/map/LocationSource.h"
#include "platform/map/MapServices.h"
#include "platform/map/PinAnnotationView.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/HeldMapService.h"
#include "tests/support/ScopedHooks.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;

class NearbySitesTest : public ::testing::Test {
  protected:
    NearbyLocationViewController* open(AppSession& app) {
        if (!app->tapRow(2, 0, "tableView") || !app.topStack()) return nullptr;
        return dynamic_cast<NearbyLocationViewController*>(app.topStack()->topViewController());
    }

    void fix(AppSession& app, double lat, double lng) {
        plat::LocationSource::shared().feed(lat, lng);
        app.settle();
    }

    std::size_t mapRequests() const {
        const auto lines = server_.logLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("map ") != std::string::npos; }));
    }

    testsupport::ScopedLocation location_;
    CourierServerFixture server_;
};

std::vector<std::string> pinTitles(const plat::MapView& map) {
    std::vector<std::string> titles;
    for (const auto& pin : map.annotations()) titles.push_back(pin->title());
    return titles;
}

TEST_F(NearbySitesTest, OpensFromTheHomeTabAndSetsUpAFollowingMap) {
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app.topTitle(), "附近网点");
    // Undecided permission: both requests, the first one answered.
    EXPECT_EQ(plat::LocationManager::requests(), (std::vector<std::string>{"always", "whenInUse"}));

    const auto& map = screen->mapView();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->frame(),
              plat::Rect(0, 0, screen->map()->bounds().width(), screen->map()->bounds().height()));
    EXPECT_EQ(screen->view()->subviews().back(), map);
    EXPECT_FALSE(map->showsScale());
    EXPECT_FALSE(map->showsCompass());
    EXPECT_TRUE(map->showsUserLocation());
    EXPECT_EQ(map->userTrackingMode(), plat::UserTrackingMode::Follow);
    EXPECT_EQ(map->delegate(), screen);

    // The back button closes the stack, and the map stops hearing fixes.
    ASSERT_TRUE(app->tapLeftBarButton());
    app->advance(0);
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(plat::LocationSource::shared().liveViewCount(), 0u);
}

TEST_F(NearbySitesTest, EachFixShowsTheAddressAndReplacesThePins) {
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    const auto& map = *screen->mapView();

    fix(app, 22.5400, 113.9540);
    EXPECT_EQ(screen->address()->text(), "广东省深圳市南山区科技南路18号");
    ASSERT_EQ(pinTitles(map), (std::vector<std::string>{"鹭程快递南山科技园网点", "鹭程快递蛇口网点",
                                                        "鹭程快递福田中心网点"}));
    EXPECT_EQ(map.annotations()[0]->subtitle(), "南山区科技南路18号");
    auto pin =
        std::dynamic_pointer_cast<plat::PinAnnotationView>(map.viewForAnnotation(*map.annotations()[0]));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->reuseIdentifier(), "pointReuseIndetifier");
    EXPECT_EQ(pin->pinColor(), plat::PinColor::Purple);
    EXPECT_TRUE(pin->canShowCallout());
    EXPECT_TRUE(pin->animatesDrop());
    EXPECT_TRUE(pin->isDraggable());
    // Several sites: the map fits them, so every pin lies inside it.
    for (const auto& site : map.annotations()) {
        const plat::Point p = map.pointForCoordinate(site->coordinate());
        EXPECT_TRUE(p.x > 0 && p.x < map.frame().width() && p.y > 0 && p.y < map.frame().height())
            << site->title();
    }

    // The same spot again: the same set, not a second one on top.
    fix(app, 22.5400, 113.9540);
    EXPECT_EQ(map.annotations().size(), 3u);

    // Elsewhere: that answer's sites only, drawn with the views of the pins before.
    fix(app, 23.1300, 113.3250);
    EXPECT_EQ(screen->address()->text(), "广东省广州市天河区体育西路101号");
    EXPECT_EQ(pinTitles(map), (std::vector<std::string>{"鹭程快递天河体育西网点", "鹭程快递珠江新城网点"}));
    long pinViews = std::count_if(map.subviews().begin(), map.subviews().end(), [](const auto& v) {
        return dynamic_cast<plat::PinAnnotationView*>(v.get()) != nullptr;
    });
    EXPECT_EQ(pinViews, 2);

    // A single site: the map centres on it.
    fix(app, 30.2700, 120.1200);
    ASSERT_EQ(pinTitles(map), std::vector<std::string>{"鹭程快递文三路网点"});
    EXPECT_EQ(map.centerCoordinate(), map.annotations()[0]->coordinate());
}

TEST_F(NearbySitesTest, FixesThatSearchNothingAndAnswersThatFindNothing) {
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    fix(app, 22.5400, 113.9540);
    const std::size_t asked = mapRequests();
    EXPECT_EQ(asked, 2u);

    // A latitude or longitude of 0, or a heading change alone, sends nothing.
    fix(app, 0, 113.9540);
    fix(app, 22.5400, 0);
    plat::LocationSource::shared().feedHeading(45);
    app->advance(0);
    EXPECT_EQ(mapRequests(), asked);

    // Far from every place: the address and the pins stay; the search's empty answer is logged.
    app->clearLog();
    fix(app, 10.0, 10.0);
    EXPECT_EQ(mapRequests(), asked + 2);
    EXPECT_TRUE(app->logContains("finde:0"));
    EXPECT_EQ(screen->address()->text(), "广东省深圳市南山区科技南路18号");
    EXPECT_EQ(screen->mapView()->annotations().size(), 3u);
}

TEST_F(NearbySitesTest, ASlowMapServiceLeavesTheScreenFreeAndLateAnswersReachOnlyAnOpenScreen) {
    apptest::HeldMapService service;
    testsupport::ScopedMapServiceUrl serviceUrl(service.url());
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    // Held here as well, so only leaving the stack can stop the answers.
    auto held = screen->shared_from_this();

    plat::LocationSource::shared().feed(30.27, 120.12);
    app->advance(0);
    ASSERT_TRUE(service.waitForRequests(2));
    EXPECT_TRUE(screen->mapView()->annotations().empty());
    service.release();
    app.settle();
    EXPECT_EQ(screen->address()->text(), apptest::HeldMapService::kFormatted);
    EXPECT_EQ(pinTitles(*screen->mapView()), std::vector<std::string>{apptest::HeldMapService::kPlaceName});

    // Answers still on their way when the screen closes change nothing: held until it has closed, their
    // transfers end without them.
    screen->address()->setText("");
    screen->mapView()->removeAnnotations(screen->mapView()->annotations());
    service.hold();
    plat::LocationSource::shared().feed(30.27, 120.12);
    app->advance(0);
    ASSERT_TRUE(service.waitForRequests(4));
    ASSERT_TRUE(app->tapLeftBarButton());
    app->advance(0);
    EXPECT_TRUE(plat::WorkerPool::shared().waitUntilIdle(10));
    service.release();
    app.settle();
    EXPECT_EQ(service.requests(), 4u);
    EXPECT_EQ(screen->address()->text(), "");
    EXPECT_TRUE(screen->mapView()->annotations().empty());
}

TEST_F(NearbySitesTest, AnOlderFixsLateAnswersNeverReplaceTheNewerAddressAndPins) {
    apptest::HeldMapService service;
    testsupport::ScopedMapServiceUrl serviceUrl(service.url());
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);

    ASSERT_TRUE(service.overtake(2, [&] { app->advance(0); }));
    EXPECT_EQ(screen->address()->text(), apptest::HeldMapService::kFormatted);
    EXPECT_EQ(pinTitles(*screen->mapView()), std::vector<std::string>{apptest::HeldMapService::kPlaceName});

    service.release();
    app.settle();
    EXPECT_EQ(service.requests(), 4u);
    EXPECT_EQ(screen->address()->text(), apptest::HeldMapService::kFormatted);
    EXPECT_EQ(pinTitles(*screen->mapView()), std::vector<std::string>{apptest::HeldMapService::kPlaceName});
}

TEST_F(NearbySitesTest, RefusedPermissionBringsNoAddressAndNoPins) {
    plat::LocationManager::setPromptAnswer(false);
    plat::LocationSource::shared().setFixedPosition({22.5400, 113.9540});
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    fix(app, 22.5400, 113.9540);
    EXPECT_EQ(mapRequests(), 0u);
    EXPECT_TRUE(screen->mapView()->annotations().empty());
    EXPECT_TRUE(app->alerts().empty());
}

TEST_F(NearbySitesTest, AFixedPositionIsSearchedAsSoonAsTheScreenOpens) {
    plat::LocationSource::shared().setFixedPosition({22.5400, 113.9540});
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    app.settle();
    EXPECT_EQ(screen->address()->text(), "广东省深圳市南山区科技南路18号");
    EXPECT_EQ(screen->mapView()->annotations().size(), 3u);
}

TEST_F(NearbySitesTest, PinsDropInShowTheirSiteWhenTappedAndMoveAloneWhenDragged) {
    AppSession app;
    NearbyLocationViewController* screen = open(app);
    ASSERT_NE(screen, nullptr);
    auto& map = *screen->mapView();
    fix(app, 22.5400, 113.9540);
    ASSERT_EQ(map.annotations().size(), 3u);
    auto pinView = [&](std::size_t i) { return map.viewForAnnotation(*map.annotations()[i]); };
    auto tip = [&](std::size_t i) {
        return plat::Point{pinView(i)->frame().midX(), pinView(i)->frame().maxY()};
    };

    // Falling in from above the map, landing on their sites.
    app->layout();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(tip(i).y, map.pointForCoordinate(map.annotations()[i]->coordinate()).y);
    app->advance(1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tip(i), map.pointForCoordinate(map.annotations()[i]->coordinate()));

    ASSERT_TRUE(app->tap(*pinView(1)));
    EXPECT_EQ(pinView(1)->calloutText(), "鹭程快递蛇口网点\n" + map.annotations()[1]->subtitle());
    ASSERT_TRUE(app->tap(*pinView(0)));
    EXPECT_FALSE(pinView(1)->isCalloutShown());
    EXPECT_EQ(pinView(0)->calloutText(), "鹭程快递南山科技园网点\n南山区科技南路18号");

    // Dragged: that site's pin goes where it is put; no search, the address, the map and the others stay.
    const std::size_t asked = mapRequests();
    const std::string address = screen->address()->text();
    const plat::MapRegion region = map.region();
    std::vector<plat::Coordinate> before;
    for (const auto& a : map.annotations()) before.push_back(a->coordinate());
    const plat::Point from = tip(2);
    ASSERT_TRUE(app->drag(*pinView(2), {30, 20}));
    const plat::Coordinate expected = map.coordinateForPoint({from.x + 30, from.y + 20});
    EXPECT_NEAR(map.annotations()[2]->coordinate().latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(map.annotations()[2]->coordinate().longitude, expected.longitude, 1e-9);
    app->advance(1);
    app.settle();
    EXPECT_EQ(mapRequests(), asked);
    EXPECT_EQ(screen->address()->text(), address);
    EXPECT_EQ(map.region().center, region.center);
    EXPECT_EQ(map.annotations()[0]->coordinate(), before[0]);
    EXPECT_EQ(map.annotations()[1]->coordinate(), before[1]);
    EXPECT_EQ(pinView(0)->calloutText(), "鹭程快递南山科技园网点\n南山区科技南路18号");

    // A tap on the map away from the pins closes the callout.
    const plat::Point corner = map.convertPointToView({2, map.bounds().height() - 2}, nullptr);
    ASSERT_EQ(app->window()->sendTap(corner), &map);
    EXPECT_FALSE(pinView(0)->isCalloutShown());
}

}  // namespace
