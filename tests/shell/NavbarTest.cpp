// The app's navigation bar and bar buttons, on a real presented stack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/ConViewController.h"
#include "shell/CurViewController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/NavBarButtonItem.h"
#include "shell/Navbar.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;
using shelltest::Events;

// A feature screen with the app's chrome: title, back button that pops or dismisses, bar style 0.
class ChromeScreen : public shelltest::Recording<CurViewController> {
  public:
    // The dismisses flag picks what the back button does: true dismisses the whole presented
    // stack, and false (the default) pops just this screen.
    ChromeScreen(std::string name, std::shared_ptr<Events> events, bool dismisses = false)
        : Recording(std::move(name), std::move(events)), dismisses_(dismisses) {}

    // The base's viewDidLoad runs first, so "<name>.viewDidLoad" is logged before the chrome is
    // set. The title comes from name(), so an empty name still yields an empty title label. Bar
    // style 0 is set here, but the first test shows the Navbar's layout puts its own look back
    // over it.
    void viewDidLoad() override {
        Recording::viewDidLoad();
        CustomBarButtonItem::setNewTitle(navigationItem(), name());
        CustomBarButtonItem::setBackItemWithTarget(navigationItem(), this, "back",
                                                   [this](plat::Control&) { back(); });
        // Every test loads ChromeScreen only after it sits on a navigation stack, through
        // present() or a push, so navigationController() is set here.
        navigationController()->navigationBar().setBarStyle(0);
    }
    // "back" is logged before popping or dismissing, which is why PushAndPop expects "B.back"
    // ahead of the appearance calls the tap causes.
    void back() {
        log("back");
        if (dismisses_) {
            // Called from the stack's root screen, this closes the whole stack and brings tab_
            // back on top.
            dismissViewControllerAnimated(true);
        } else {
            navigationController()->popViewControllerAnimated(true);
        }
    }

  private:
    bool dismisses_;
};

// Each test starts with an empty-named ConViewController shown as the tab screen, and every stack
// is presented from it.
class NavbarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tab_ = std::make_shared<ConViewController>(std::string());
        harness_.show(tab_);
    }
    // The shared HTTP client's delegate is cleared so that no screen from this test stays attached
    // to it in the next one.
    void TearDown() override { kxCurl::mkxCurl().setMdelegate(nullptr); }

    // Builds a stack whose bar class is Navbar, makes the screen its only entry and presents it
    // animated from tab_. One layout pass runs before returning, so the bar has laid itself out by
    // the time the test looks.
    std::shared_ptr<plat::NavigationController> present(std::shared_ptr<plat::ViewController> screen) {
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({std::move(screen)});
        tab_->presentViewController(stack, true);
        harness_.layout();
        return stack;
    }

    // Counts direct subviews carrying the strip tag, with each bool adding 0 or 1. Unlike
    // viewWithTag, this catches duplicates that repeated layouts might add.
    static long stripCount(const plat::View& bar) {
        long count = 0;
        for (const auto& child : bar.subviews()) count += child->tag() == Navbar::kStatusStripTag;
        return count;
    }

    // Declared first, so the harness exists before SetUp shows tab_ and is destroyed after the
    // screens.
    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<ConViewController> tab_;
    // All screens in one test share this list, so their calls interleave in a single ordered
    // record.
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

// Five forced layouts, a push and a pop must still leave exactly one strip, placed and coloured
// the same way.
TEST_F(NavbarTest, TheBarKeepsOneBlackStatusStripAboveItself) {
    auto stack = present(std::make_shared<ChromeScreen>("A", events_));
    auto* bar = dynamic_cast<Navbar*>(&stack->navigationBar());
    ASSERT_NE(bar, nullptr);

    for (int i = 0; i < 5; ++i) {
        bar->setNeedsLayout();
        harness_.layout();
    }
    stack->pushViewController(std::make_shared<ChromeScreen>("B", events_), true);
    harness_.layout();
    stack->popViewControllerAnimated(true);
    // advance(0) lets the animated pop finish before the bar is inspected.
    harness_.advance(0);

    EXPECT_EQ(stripCount(*bar), 1);
    plat::View* strip = bar->viewWithTag(Navbar::kStatusStripTag);
    ASSERT_NE(strip, nullptr);
    // In the bar's coordinates, y -40 with height 40 covers the 40 points just above the bar's
    // top, across the full 320-point width of the default screen.
    EXPECT_EQ(strip->frame(), plat::Rect(0, -40, 320, 40));
    EXPECT_EQ(strip->backgroundColor(), plat::Color::black());
    // Each layout request puts the bar's own look back over the screen's style 0.
    EXPECT_EQ(bar->barStyle(), plat::BarStyle::BlackTranslucent);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->tintColor(), plat::Color::clear());
}

// A draw context that records only drawImage calls, as image name and rect, and ignores fills and
// text.
struct RecordingContext : plat::DrawContext {
    std::vector<std::pair<std::string, plat::Rect>> images;
    void fillRect(const plat::Rect&, const plat::Color&) override {}
    void drawImage(const plat::Image& image, const plat::Rect& rect) override {
        images.emplace_back(image.name(), rect);
    }
    void drawText(std::string_view, const plat::Rect&, const plat::Font&, const plat::Color&) override {}
};

TEST_F(NavbarTest, TheBarPaintsItsImageOverTheWholeRect) {
    // The bar is built on its own, not on a stack. Its frame starts at y 20, but drawRect gets
    // local bounds, and the image must be drawn once, exactly into that rect.
    Navbar bar(plat::Rect(0, 20, 320, 44));
    RecordingContext context;
    plat::DrawContext::setCurrent(&context);
    bar.drawRect({0, 0, 320, 44});
    // The context is uninstalled here because the local would otherwise dangle for later drawing.
    plat::DrawContext::setCurrent(nullptr);
    ASSERT_EQ(context.images.size(), 1u);
    EXPECT_EQ(context.images[0].first, "Bund.bundle/images/login_bt.png");
    EXPECT_EQ(context.images[0].second, plat::Rect(0, 0, 320, 44));
}

TEST_F(NavbarTest, ScreenChromeTitleAndBackButton) {
    // Empty name and dismisses true: the title label must still exist, and the back tap must close
    // the stack.
    auto screen = std::make_shared<ChromeScreen>("", events_, true);
    present(screen);

    auto* title = dynamic_cast<plat::Label*>(screen->navigationItem().titleView().get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->tag(), CustomBarButtonItem::kTitleLabelTag);
    EXPECT_EQ(title->text(), "");
    EXPECT_EQ(title->frame().size, (plat::Size{180, 20}));
    EXPECT_EQ(title->textAlignment(), plat::TextAlignment::Center);
    EXPECT_EQ(title->textColor(), plat::Color::white());
    EXPECT_EQ(title->font(), plat::Font::systemFontOfSize(18));
    EXPECT_EQ(title->backgroundColor(), plat::Color::clear());

    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
    auto* back =
        dynamic_cast<plat::Button*>(screen->navigationItem().leftBarButtonItem()->customView().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame().size, (plat::Size{20, 20}));
    EXPECT_EQ(back->contentEdgeInsets(), (plat::EdgeInsets{0, 5, 0, 0}));
    EXPECT_EQ(back->currentTitle(), "");
    ASSERT_TRUE(back->currentBackgroundImage());
    EXPECT_EQ(back->currentBackgroundImage()->name(), "Bund.bundle/images/rs.png");

    // The tap runs back(); because this screen dismisses, the tab screen is on top again once
    // advance(0) ends the animation.
    EXPECT_TRUE(harness_.tapLeftBarButton());
    harness_.advance(0);
    EXPECT_EQ(harness_.topScreen(), tab_.get());
}

TEST_F(NavbarTest, SetNewTitleTwiceReplacesTheLabel) {
    plat::NavigationItem item;
    CustomBarButtonItem::setNewTitle(item, "寄件");
    // The first label is kept so its pointer can be compared: a second call must install a new
    // label, not edit this one.
    auto first = item.titleView();
    CustomBarButtonItem::setNewTitle(item, "我的订单");
    ASSERT_NE(item.titleView(), nullptr);
    EXPECT_NE(item.titleView(), first);
    EXPECT_EQ(item.titleView()->displayedText(), "我的订单");
    EXPECT_EQ(item.titleView()->tag(), CustomBarButtonItem::kTitleLabelTag);
}

TEST_F(NavbarTest, TheRightButtonIsATitledSixtyPointButton) {
    plat::NavigationItem item;
    int taps = 0;
    // With a null target, the closure still fires on tap, and "registerUser" is recorded as the
    // button's TouchUpInside action name.
    CustomBarButtonItem::setRightItemWithTarget(
        item, nullptr, "registerUser", [&](plat::Control&) { ++taps; }, "注册");
    ASSERT_TRUE(item.rightBarButtonItem());
    auto* right = dynamic_cast<plat::Button*>(item.rightBarButtonItem()->customView().get());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->frame(), plat::Rect(0, 0, 60, 20));
    EXPECT_EQ(right->contentEdgeInsets(), (plat::EdgeInsets{0, 0, 0, 0}));
    EXPECT_EQ(right->currentTitle(), "注册");
    EXPECT_EQ(right->titleForState(plat::ControlState::Highlighted), "注册");
    EXPECT_EQ(right->titleForState(plat::ControlState::Selected), "注册");
    EXPECT_EQ(right->currentTitleColor(), plat::Color::white());
    EXPECT_EQ(right->titleColorForState(plat::ControlState::Highlighted), plat::Color::white(0.7));
    EXPECT_EQ(right->titleLabel().font(), plat::Font::systemFontOfSize(12));
    EXPECT_EQ(right->backgroundImageForState(plat::ControlState::Normal)->name(),
              "Bund.bundle/images/login_bt.png");
    EXPECT_EQ(right->actionsForControlEvent(plat::ControlEvent::TouchUpInside),
              (std::vector<std::string>{"registerUser"}));
    EXPECT_TRUE(right->simulateTap());
    EXPECT_EQ(taps, 1);
}

TEST_F(NavbarTest, ChangingATitleKeepsTheInsetsOfTheItemType) {
    struct Case {
        int type;
        plat::EdgeInsets insets;
    } cases[] = {{NavBarButtonItem::kDefaultItem, {0, 0, 0, 0}}, {NavBarButtonItem::kBackItem, {0, 5, 0, 0}}};
    for (const Case& c : cases) {
        NavBarButtonItem item(c.type);
        item.setTitle("一");
        // The insets are overwritten between the two titles, so the second setTitle must restore
        // the insets for the type.
        item.button()->setContentEdgeInsets({1, 2, 3, 4});
        item.setTitle("二");
        EXPECT_EQ(item.button()->contentEdgeInsets(), c.insets) << "type " << c.type;
        EXPECT_EQ(item.title(), "二");
    }
    // Any other type leaves the insets as they are.
    NavBarButtonItem other(7);
    other.button()->setContentEdgeInsets({1, 2, 3, 4});
    other.setTitle("三");
    EXPECT_EQ(other.button()->contentEdgeInsets(), (plat::EdgeInsets{1, 2, 3, 4}));
}

TEST_F(NavbarTest, PushAndPopSendTheAppearanceCallsInOrder) {
    auto first = std::make_shared<ChromeScreen>("A", events_, true);
    auto stack = present(first);
    // Drops A's calls from presentation, so only the push is checked next.
    events_->clear();

    stack->pushViewController(std::make_shared<ChromeScreen>("B", events_), true);
    EXPECT_EQ(*events_, (Events{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
                                "A.viewDidDisappear", "B.viewDidAppear"}));
    events_->clear();

    // B does not dismiss, so its back button pops. After the pop, only A remains on the stack.
    ASSERT_TRUE(harness_.tapLeftBarButton());
    harness_.advance(0);
    EXPECT_EQ(*events_, (Events{"B.back", "B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear",
                                "A.viewDidAppear"}));
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    events_->clear();

    ASSERT_TRUE(harness_.tapLeftBarButton());
    harness_.advance(0);
    // A dismisses the stack, so it only hears disappear calls. tab_ is not a Recording, so its
    // return to view is not logged.
    EXPECT_EQ(*events_, (Events{"A.back", "A.viewWillDisappear", "A.viewDidDisappear"}));
    EXPECT_EQ(harness_.topScreen(), tab_.get());
}

}  // namespace
