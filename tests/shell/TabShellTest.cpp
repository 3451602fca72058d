// The launch and the tab shell: which tab shows at launch, how the buttons look, what a tab change
// does to the screens, and where the bar and its buttons stand on different screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegate.h"
#include "shell/VRNTabBar.h"
#include "shell/VRNTabBarItem.h"
#include "shell/VRNTabBarViewController.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;
using shelltest::Events;

// Title colour of the selected tab, given as RGB on a 0–255 scale.
const plat::Color kSelected = plat::Color::rgb255(0, 150, 253);

struct TabLook {
    std::string title;
    std::string normalImage;
    std::string pressedImage;
};
// The expected title and normal and pressed images of the three launch tabs, in tab index order 0,
// 1, 2.
const TabLook kTabs[] = {
    {"首页", "Bund.bundle/images/bottom_btn_homepage_normal.png",
     "Bund.bundle/images/bottom_btn_homepage_pressed.png"},
    {"我", "Bund.bundle/images/bottom_btn_mine_normal.png", "Bund.bundle/images/bottom_btn_mine_pressed.png"},
    {"更多", "Bund.bundle/images/bottom_btn_more_normal.png",
     "Bund.bundle/images/bottom_btn_more_pressed.png"},
};

// Returns nullptr when the window's root is not a VRNTabBarViewController, so tests assert before
// dereferencing.
VRNTabBarViewController* tabRoot(const Harness& harness) {
    return dynamic_cast<VRNTabBarViewController*>(harness.window()->rootViewController().get());
}

// Tab index shows as selected and every other tab as not selected.
void expectSelectedTab(VRNTabBarViewController& root, long selected) {
    const auto& items = root.tabBar()->items();
    // An ASSERT in this void helper only leaves the helper; the calling test keeps running.
    ASSERT_EQ(items.size(), 3u);
    for (long i = 0; i < 3; ++i) {
        const VRNTabBarItem& button = *items[static_cast<std::size_t>(i)];
        const TabLook& look = kTabs[i];
        // Labels each failure with the tab index it came from.
        SCOPED_TRACE("tab " + std::to_string(i));
        EXPECT_EQ(button.currentTitle(), look.title);
        ASSERT_TRUE(button.currentImage());
        if (i == selected) {
            EXPECT_EQ(button.currentTitleColor(), kSelected);
            EXPECT_EQ(button.currentImage()->name(), look.pressedImage);
        } else {
            EXPECT_EQ(button.currentTitleColor(), plat::Color::black());
            EXPECT_EQ(button.currentImage()->name(), look.normalImage);
        }
    }
    EXPECT_EQ(root.tabBar()->currentSelectedIndex(), selected);
}

// The home tab shows an MTViewController whose view fills the content view: 568 minus the 49-point
// tab bar leaves 519, and the bar sits at y 519.
TEST(TabShellTest, LaunchShowsTheHomeTabSelected) {
    Harness harness(shelltest::harnessOptions());
    ASSERT_TRUE(harness.launch("AppDelegate"));
    ASSERT_NE(tabRoot(harness), nullptr);
    VRNTabBarViewController& root = *tabRoot(harness);

    ASSERT_NE(root.currentViewController(), nullptr);
    EXPECT_EQ(root.currentViewController()->className(), "MTViewController");
    EXPECT_EQ(root.currentViewController(), root.tabScreen(0));
    EXPECT_TRUE(root.currentViewController()->isAppeared());
    EXPECT_EQ(root.currentViewController()->view()->superview(), &root.contentView());
    EXPECT_EQ(root.currentViewController()->view()->frame(), plat::Rect(0, 0, 320, 519));
    EXPECT_EQ(root.contentView().frame(), plat::Rect(0, 0, 320, 519));
    EXPECT_EQ(root.tabBar()->frame(), plat::Rect(0, 519, 320, 49));
    EXPECT_EQ(harness.window()->backgroundColor(), plat::Color::white());
    expectSelectedTab(root, 0);

    // All three tab screens exist from launch on, as child screens of the root.
    ASSERT_EQ(root.childViewControllers().size(), 3u);
    EXPECT_EQ(root.tabScreen(1)->className(), "MyViewController");
    EXPECT_EQ(root.tabScreen(2)->className(), "MorViewController");
    EXPECT_EQ(root.tabScreen(0)->view()->backgroundColor(), plat::Color::white(0.9));
}

// Every button is 30×30 with a centred 10-point title, an aspect-fit image and no dimming when
// highlighted.
TEST(TabShellTest, TabButtonsHaveTheirFixedLook) {
    Harness harness(shelltest::harnessOptions());
    ASSERT_TRUE(harness.launch("AppDelegate"));
    ASSERT_NE(tabRoot(harness), nullptr);
    for (const auto& button : tabRoot(harness)->tabBar()->items()) {
        EXPECT_EQ(button->titleLabel().font(), plat::Font::systemFontOfSize(10));
        EXPECT_EQ(button->titleLabel().textAlignment(), plat::TextAlignment::Center);
        EXPECT_EQ(button->imageView().contentMode(), plat::ContentMode::ScaleAspectFit);
        EXPECT_FALSE(button->adjustsImageWhenHighlighted());
        EXPECT_EQ(button->frame().size, (plat::Size{30, 30}));
    }
}

TEST(TabShellTest, MeThenHomeShowsTheSameHomeScreenWithItsState) {
    Harness harness(shelltest::harnessOptions());
    ASSERT_TRUE(harness.launch("AppDelegate"));
    ASSERT_NE(tabRoot(harness), nullptr);
    VRNTabBarViewController& root = *tabRoot(harness);
    plat::ViewController* home = root.currentViewController();
    // 4242 is a marker: finding it after returning proves the same view object came back, not a
    // rebuilt one.
    home->view()->setTag(4242);

    ASSERT_EQ(harness.tapTab(1), Harness::TabTap::Tapped);
    EXPECT_EQ(root.currentViewController(), root.tabScreen(1));
    // Leaving a tab takes its view out of the content view and marks it not appeared.
    EXPECT_EQ(home->view()->superview(), nullptr);
    EXPECT_FALSE(home->isAppeared());
    EXPECT_TRUE(root.tabScreen(1)->isAppeared());
    EXPECT_EQ(root.tabScreen(1)->view()->frame(), root.contentView().bounds());
    expectSelectedTab(root, 1);
    // lastSelectedIndex keeps the tab that was left.
    EXPECT_EQ(root.tabBar()->lastSelectedIndex(), 0);

    ASSERT_EQ(harness.tapTab(0), Harness::TabTap::Tapped);
    EXPECT_EQ(root.currentViewController(), home);
    EXPECT_EQ(home->view()->tag(), 4242);
    EXPECT_EQ(home->view()->superview(), &root.contentView());
    // After the return only the home view remains in the content view.
    EXPECT_EQ(root.contentView().subviews().size(), 1u);
    expectSelectedTab(root, 0);
}

// Tab screens 1 and 2 exist from launch, but their views load only when their tab is first tapped,
// and tapping tab 2 loads only tab 2.
TEST(TabShellTest, TheMoreTabLoadsItsViewOnlyWhenFirstTouched) {
    Harness harness(shelltest::harnessOptions());
    ASSERT_TRUE(harness.launch("AppDelegate"));
    ASSERT_NE(tabRoot(harness), nullptr);
    VRNTabBarViewController& root = *tabRoot(harness);
    EXPECT_FALSE(root.tabScreen(1)->isViewLoaded());
    EXPECT_FALSE(root.tabScreen(2)->isViewLoaded());

    ASSERT_EQ(harness.tapTab(2), Harness::TabTap::Tapped);
    EXPECT_TRUE(root.tabScreen(2)->isViewLoaded());
    EXPECT_FALSE(root.tabScreen(1)->isViewLoaded());
    expectSelectedTab(root, 2);
}

// Tab screens that write down their calls, so a tab change shows who was told what.
class TabA : public shelltest::Recording<ConViewController> {
  public:
    // TabA and TabB take no constructor arguments, so the list they share lives in this static,
    // which the fixture clears and reads.
    static std::shared_ptr<Events> events;
    TabA() : Recording("A", events) {}
};
class TabB : public shelltest::Recording<ConViewController> {
  public:
    TabB() : Recording("B", TabA::events) {}
};
std::shared_ptr<Events> TabA::events = std::make_shared<Events>();

// Records the itemIndex of each selectedItem call.
struct RecordingBarDelegate : VRNTabBarDelegate {
    std::vector<long> chosen;
    void selectedItem(VRNTabBarItemModel& model) override { chosen.push_back(model.itemIndex); }
};

// Builds one model per class name, with the title equal to the name and image names made from it
// ("a" gives "Bund.bundle/images/a_normal.png" and "…a_pressed.png").
VRNTabBar::Models models(const std::vector<std::string>& classNames) {
    VRNTabBar::Models list;
    for (const std::string& name : classNames) {
        auto model = std::make_shared<VRNTabBarItemModel>();
        model->controllerName = name;
        model->itemTitle = name;
        model->itemImageName = "Bund.bundle/images/" + name + "_normal.png";
        model->selectedItemImageName = "Bund.bundle/images/" + name + "_pressed.png";
        list.push_back(std::move(model));
    }
    return list;
}

class TabChangeTest : public ::testing::Test {
  protected:
    // Registers the test classes under the names the models carry. The static list outlives each
    // test, so it is cleared before the root is shown.
    void SetUp() override {
        plat::ClassRegistry::add<TabA>("ShellTestTabA");
        plat::ClassRegistry::add<TabB>("ShellTestTabB");
        TabA::events->clear();
        root_ = std::make_shared<VRNTabBarViewController>(models({"ShellTestTabA", "ShellTestTabB"}));
        harness_.show(root_);
    }

    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<VRNTabBarViewController> root_;
    // A reference to the static list, so clearing events_ clears TabA::events.
    Events& events_ = *TabA::events;
};

// Showing the root loads and shows only tab 0.
TEST_F(TabChangeTest, TheScreensThatLeaveAndComeGetTheirAppearanceCalls) {
    EXPECT_EQ(events_, (Events{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
    events_.clear();

    ASSERT_EQ(harness_.tapTab(1), Harness::TabTap::Tapped);
    ASSERT_FALSE(events_.empty());
    // The coming screen is loaded before anyone is told of the change.
    EXPECT_EQ(events_.front(), "B.viewDidLoad");
    // Beyond B loading first, only these orders are fixed: each screen's will-call before its
    // did-call, and A's viewWillDisappear before B's viewDidAppear. Everything else is compared
    // sorted.
    const Events rest(events_.begin() + 1, events_.end());
    Events sorted = rest;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted,
              (Events{"A.viewDidDisappear", "A.viewWillDisappear", "B.viewDidAppear", "B.viewWillAppear"}));
    // Gives an event's position in rest, or rest.size() if it is missing.
    auto at = [&](const std::string& e) { return std::find(rest.begin(), rest.end(), e) - rest.begin(); };
    EXPECT_LT(at("A.viewWillDisappear"), at("A.viewDidDisappear"));
    EXPECT_LT(at("B.viewWillAppear"), at("B.viewDidAppear"));
    EXPECT_LT(at("A.viewWillDisappear"), at("B.viewDidAppear"));
    events_.clear();

    ASSERT_EQ(harness_.tapTab(0), Harness::TabTap::Tapped);
    // B is already loaded, so there is no viewDidLoad this time, and the order is not checked.
    std::sort(events_.begin(), events_.end());
    EXPECT_EQ(events_,
              (Events{"A.viewDidAppear", "A.viewWillAppear", "B.viewDidDisappear", "B.viewWillDisappear"}));
}

// Tapping the current tab must not call the bar delegate or any screen, and must leave both
// indices at 0. A real change then reports index 1 once.
TEST_F(TabChangeTest, ReselectingTheCurrentTabChangesNothingAndTellsNobody) {
    RecordingBarDelegate spy;
    root_->tabBar()->setDelegate(&spy);
    events_.clear();

    ASSERT_EQ(harness_.tapTab(0), Harness::TabTap::Tapped);
    EXPECT_TRUE(spy.chosen.empty());
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(root_->tabBar()->currentSelectedIndex(), 0);
    EXPECT_EQ(root_->tabBar()->lastSelectedIndex(), 0);
    EXPECT_EQ(root_->tabBar()->items()[0]->currentTitleColor(), kSelected);

    ASSERT_EQ(harness_.tapTab(1), Harness::TabTap::Tapped);
    EXPECT_EQ(spy.chosen, (std::vector<long>{1}));
}

TEST_F(TabChangeTest, ATabScreenHearsItAppearAgainWhenWhatItPresentedIsDismissed) {
    auto* home = root_->tabScreen(0);
    // P logs into the same list, so the checks use find instead of exact equality.
    auto presented = std::make_shared<shelltest::Recording<ConViewController>>("P", TabA::events);
    events_.clear();

    home->presentViewController(presented, true);
    EXPECT_NE(std::find(events_.begin(), events_.end(), "A.viewDidDisappear"), events_.end());
    events_.clear();

    presented->dismissViewControllerAnimated(true);
    harness_.advance(0);
    EXPECT_NE(std::find(events_.begin(), events_.end(), "A.viewWillAppear"), events_.end());
    EXPECT_NE(std::find(events_.begin(), events_.end(), "A.viewDidAppear"), events_.end());
    EXPECT_TRUE(home->isAppeared());
}

// The gap is (width − 2·30 end margins − 3·30 buttons) / 2. For 320, (320 − 150) / 2 = 85, so x =
// 30 + i·(30 + 85) gives 30, 145, 260. For 375, the gap is 112.5, giving 30, 172.5, 315.
TEST(TabBarGeometryTest, ButtonsStandWithEqualGapsAndThirtyPointsAtEachEnd) {
    struct Case {
        double width;
        float gap;
        double xs[3];
    } cases[] = {
        {320, 85.0f, {30, 145, 260}},
        {375, 112.5f, {30, 172.5, 315}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        // The harness screen size is the width the bar lays itself out to, with the bar 49 points
        // high at the bottom.
        Harness harness(shelltest::harnessOptions({c.width, 667}));
        auto bar = VRNTabBar::getVRNTabBarWithItemModels(models({"a", "b", "c"}), 0);
        EXPECT_EQ(bar->frame(), plat::Rect(0, 667 - 49, c.width, 49));
        EXPECT_EQ(bar->itemDisTance(), c.gap);
        ASSERT_EQ(bar->items().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(bar->items()[i]->frame(), plat::Rect(c.xs[i], 9, 30, 30));
            // Each button's tag and its model's itemIndex both equal the button's position.
            EXPECT_EQ(bar->items()[i]->tag(), static_cast<long>(i));
            EXPECT_EQ(bar->itemArray()[i]->itemIndex, static_cast<long>(i));
        }
    }
}

TEST(TabBarGeometryTest, ImageAboveTitleInsideAButton) {
    VRNTabBarItem button(plat::Rect(0, 0, 30, 30));
    // The image takes the top 21 of 30 points, and the title takes a thin strip that ends at the
    // content's bottom edge.
    const plat::Rect image = button.imageRectForContentRect({0, 0, 30, 30});
    const plat::Rect title = button.titleRectForContentRect({0, 0, 30, 30});
    EXPECT_EQ(image, plat::Rect(0, 0, 30, 21));
    EXPECT_DOUBLE_EQ(title.x(), 0);
    EXPECT_NEAR(title.y(), 26, 1e-9);
    EXPECT_DOUBLE_EQ(title.width(), 30);
    EXPECT_NEAR(title.height(), 4, 1e-9);
    // The title strip ends at the bottom of the content.
    EXPECT_DOUBLE_EQ(title.maxY(), 30);

    // A larger content rect gives a taller title strip, still flush with the bottom: 10 points at
    // y 40 of 50.
    const plat::Rect wide = button.titleRectForContentRect({0, 0, 60, 50});
    EXPECT_NEAR(wide.height(), 10, 1e-9);
    EXPECT_NEAR(wide.y(), 40, 1e-9);
}

TEST(TabBarGeometryTest, ALaterDefaultTabLeavesOnlyOneTabSelected) {
    Harness harness(shelltest::harnessOptions());
    // With default index 2, only tab 2 is drawn as selected, and both the current and last index
    // start at 2.
    auto bar = VRNTabBar::getVRNTabBarWithItemModels(models({"a", "b", "c"}), 2);
    EXPECT_EQ(bar->currentSelectedIndex(), 2);
    EXPECT_EQ(bar->lastSelectedIndex(), 2);
    EXPECT_EQ(bar->items()[0]->currentTitleColor(), plat::Color::black());
    EXPECT_EQ(bar->items()[0]->currentImage()->name(), "Bund.bundle/images/a_normal.png");
    EXPECT_EQ(bar->items()[2]->currentTitleColor(), kSelected);
    EXPECT_EQ(bar->items()[2]->currentImage()->name(), "Bund.bundle/images/c_pressed.png");
}

}  // namespace
