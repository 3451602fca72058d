// Locate-me of the form screens against the courier server's map stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/map/LocationManager.h"
#include "platform/map/LocationSource.h"
#include "platform/ui/TextField.h"
#include "shell/LocateMeSession.h"
#include "tests/apptest/AppTestKit.h"

namespace {

class LocateMeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::LocationSource::shared().reset();
        plat::LocationManager::reset();
    }
    void TearDown() override {
        plat::LocationSource::shared().reset();
        plat::LocationManager::reset();
    }
    void fix(double lat, double lng) {
        plat::LocationSource::shared().feed(lat, lng);
        app_.settle();
    }
    std::size_t geocodes() const {
        const auto lines = server_.logLines();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(),
            [](const std::string& line) { return line.find("map regeocode") != std::string::npos; }));
    }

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
