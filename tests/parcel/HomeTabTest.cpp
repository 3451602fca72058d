/*
 * These tests check the first tab's screen: its banner and four shortcut rows, redraws limited to
 * what changed, shortcuts opening screens on a new stack behind a login gate for sending, the
 * twelve-digit waybill check with its history row, the keyboard's return key, and the layout on a
 * wider screen. Each test or case builds its own AppSession, with a CannedServer wherever requests
 * are counted. The home helper reaches the screen through tab 0. The historyRows helper reads the
 * billhistory table.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "parcel/BillDetailViewController.h"
#include "parcel/MTTableViewCell.h"
#include "parcel/MTViewController.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/kxDB.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// Null when tab 0 holds another type of controller.
MTViewController* home(AppSession& app) { return dynamic_cast<MTViewController*>(app.tabScreen(0)); }

// A failed query also counts as zero rows.
std::size_t historyRows() {
    auto rows = kxDB::mkxDb().getdata("select * from billhistory");
    return rows ? rows->size() : 0;
}

TEST(HomeTab, ShowsTheBannerAndTheFourShortcuts) {
    AppSession app;
    MTViewController* screen = home(app);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->banner());
    // The banner spans the 320-point width at the top, is 120 high, and is the last subview, so it
    // draws over the others.
    EXPECT_EQ(screen->banner()->frame(), plat::Rect(0, 0, 320, 120));
    EXPECT_EQ(screen->banner()->superview(), screen->view().get());
    EXPECT_EQ(screen->view()->subviews().back(), screen->banner());
    EXPECT_EQ(screen->banner()->imageNameArray(),
              (std::vector<std::string>{"Bund.bundle/images/gga.png", "Bund.bundle/images/ggb.png"}));
    ASSERT_TRUE(screen->banner()->pageControl());
    EXPECT_EQ(screen->banner()->pageControl()->pageIndicatorTintColor(), plat::Color::white());
    EXPECT_EQ(screen->banner()->pageControl()->currentPageIndicatorTintColor(), plat::Color::gray());

    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfSections(), 4);
    const char* titles[] = {"我要查件", "我要寄件", "附近网点", "工具"};
    for (long s = 0; s < 4; ++s) {
        ASSERT_EQ(table->numberOfRowsInSection(s), 1);
        auto cell = std::dynamic_pointer_cast<MTTableViewCell>(table->cellForRowAtIndexPath({s, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->title()->text(), titles[s]);
        // Each detail text comes from the screen's own items, one per section.
        EXPECT_EQ(cell->detail()->text(), screen->items()[static_cast<std::size_t>(s)].at("Detail"));
        EXPECT_EQ(cell->pic()->image()->name(),
                  "Bund.bundle/images/homepage_item_" + std::to_string(s + 1) + ".png");
        EXPECT_EQ(table->rectForRowAtIndexPath({s, 0})->height(), 80);
        // Every section has a footer of one space.
        EXPECT_EQ(table->footerTitleForSection(s), " ");
    }
}

// The pixels of a kept frame that differ from a whole new frame of the window.
int stalePixels(plat::Window& window, const plat::PixelBuffer& kept) {
    // A new Renderer draws the whole window at scale 2; every pixel that differs from the kept
    // buffer counts. The kept buffer must be the same size.
    plat::Renderer fresh;
    const plat::PixelBuffer whole = fresh.renderWindow(window, 2);
    int count = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) count += whole.pixel(x, y) == kept.pixel(x, y) ? 0 : 1;
    return count;
}

// The window draws only what changed: a banner turn redraws the banner's strip, a tap on the waybill
// field the field; the pixels come out as a whole new frame would draw them.
TEST(HomeTab, ABannerTurnAndATapRedrawTheirPixelsOnly) {
    AppSession app;
    MTViewController* screen = home(app);
    ASSERT_NE(screen, nullptr);
    plat::Window& window = *app->window();
    plat::Renderer renderer;
    // 640 by 1136 pixels is 320 by 568 points at scale 2.
    plat::PixelBuffer kept(640, 1136);
    // The first call fills the buffer with the initial frame.
    renderer.renderChanges(window, kept, 2);

    const auto& banner = *screen->banner();
    // A null target view gives the banner's rectangle in window points; the checks below double it
    // to pixels.
    const plat::Rect strip = banner.convertRectToView(banner.bounds(), nullptr);
    int frames = 0;
    // 240 steps of one sixtieth of a second.
    for (int step = 0; step < 4 * 60; ++step) {  // 4 s: the turn at 3 s and its settle
        app->advance(1.0 / 60);
        const auto areas = renderer.renderChanges(window, kept, 2);
        // Steps that change nothing draw nothing and are skipped.
        if (areas.empty()) continue;
        ++frames;
        for (const plat::PixelRect& a : areas) {
            EXPECT_GE(a.x, strip.minX() * 2);
            EXPECT_GE(a.y, strip.minY() * 2);
            EXPECT_LE(a.x + a.width, strip.maxX() * 2);
            EXPECT_LE(a.y + a.height, strip.maxY() * 2);
        }
        ASSERT_EQ(stalePixels(window, kept), 0) << "after " << step + 1 << " steps";
    }
    // The turn took more than five drawn frames and ended on page 1.
    EXPECT_GT(frames, 5);
    EXPECT_EQ(screen->banner()->pageControl()->currentPage(), 1);

    ASSERT_TRUE(app->tapOutlet("billcode"));
    const auto areas = renderer.renderChanges(window, kept, 2);
    ASSERT_FALSE(areas.empty());
    // The tap draws something, but not the whole 640 by 1136 frame.
    EXPECT_NE(areas, (std::vector<plat::PixelRect>{{0, 0, 640, 1136}}));
    EXPECT_EQ(stalePixels(window, kept), 0);
}

TEST(HomeTab, ShortcutsOpenTheirScreensOnANewStack) {
    struct Case {
        long section;
        bool loggedIn;
        const char* title;
        bool gate;
    } cases[] = {
        {0, false, "我要查件", false}, {1, false, "登陆", true},  {1, true, "我要寄件", false},
        {2, false, "附近网点", false}, {3, false, "工具", false},
    };
    for (const Case& c : cases) {
        AppSession app;
        // The login is stored before the tab switch that makes the home tab read it.
        if (c.loggedIn) LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c-1"}}, "pw");
        // The tab reads the state when it comes into view again.
        ASSERT_TRUE(app.selectTab(1));
        ASSERT_TRUE(app.selectTab(0));
        ASSERT_TRUE(app->tapRow(c.section, 0, "tableView"));
        EXPECT_EQ(app.topTitle(), c.title) << c.section;
        EXPECT_EQ(app.topStack()->viewControllers().size(), 1u);
        auto alerts = app->alerts();
        EXPECT_EQ(alerts.size(), c.gate ? 1u : 0u) << c.section;
        if (c.gate) {
            EXPECT_EQ(alerts[0].message, "您还未登录系统，请登录...");
            // The gate's alert is gone after one second, with no button tapped.
            app->advance(1.0);
            EXPECT_TRUE(app->openAlerts().empty());
        }
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr);
        plat::TableView* table = app->findTable("tableView");
        ASSERT_NE(table, nullptr);
        // Back leaves the tapped shortcut row unselected.
        EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    }
}

TEST(HomeTab, ANumberThatIsNotTwelveDigitsIsRefused) {
    // A leading space before twelve digits is refused too: the text is not trimmed.
    for (const char* text : {"12345678901", "1234567890123", " 123456789012", "12345678901a", ""}) {
        CannedServer server;
        AppSession app;
        ASSERT_TRUE(app->typeInto("billcode", text));
        ASSERT_TRUE(app->tapAction("btClick:"));
        auto alerts = app->alerts();
        ASSERT_EQ(alerts.size(), 1u) << text;
        EXPECT_EQ(alerts[0].message, "请输入12位单号!");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        // A refused number adds no history, opens no stack and sends nothing.
        EXPECT_EQ(historyRows(), 0u);
        EXPECT_EQ(app.topStack(), nullptr);
        EXPECT_EQ(server.requestCount(), 0u);
    }
}

// The same number searched twice is sent twice but recorded once.
TEST(HomeTab, SearchingRecordsTheNumberOnceAndOpensItsTrace) {
    CannedServer server(R"({"code":"1000","data":[{"desc":"A","time":"t1"}]})");
    AppSession app;
    ASSERT_TRUE(app->typeInto("billcode", "123456789012"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(app->tapAction("btClick:"));
        EXPECT_EQ(app.topTitle(), "运单号:123456789012");
        auto* trace = dynamic_cast<BillDetailViewController*>(app.topStack()->topViewController());
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(trace->items().size(), 1u);
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr);
        // The box keeps its text.
        EXPECT_EQ(home(app)->billcode()->text(), "123456789012");
    }
    EXPECT_EQ(historyRows(), 1u);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(HomeTab, ReturnInTheWaybillBoxClosesTheKeyboard) {
    AppSession app;
    ASSERT_TRUE(app->typeInto("billcode", "1"));
    ASSERT_NE(app->firstResponder(), nullptr);
    // Return takes the keyboard away by clearing the first responder.
    ASSERT_TRUE(app->pressReturn());
    EXPECT_EQ(app->firstResponder(), nullptr);
}

}  // namespace

namespace {

TEST(HomeTab, OnAWiderScreenTheRowsSpanTheScreen) {
    // A 375 by 667 point screen instead of 320 wide.
    apptest::AppSession app({375, 667});
    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame().width(), 375);
    EXPECT_EQ(home(app)->banner()->frame().width(), 375);
    plat::View* scan = app->findAction("scanClick:");
    ASSERT_NE(scan, nullptr);
    // The scan control's right edge scales with the width, 310 × 375 / 320 = 363.28125, while its
    // height stays 34.
    EXPECT_NEAR(scan->frame().maxX(), 310 * 375 / 320.0, 1e-9);
    EXPECT_EQ(scan->frame().height(), 34);
}

}  // namespace
