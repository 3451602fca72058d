/*
 * Checks view layout in the headless harness. layoutSubviews runs only for views that have a
 * pending layout, and several requests before one pass count once. A navigation bar subclass that
 * restyles itself and adds a strip on every layout request ends up with a single strip. The bar
 * shows the top screen's navigation item and follows pushes and pops. The tree dump prints one
 * line per view. The frames asserted here assume a 320-point-wide screen, with the bar at y 20 and
 * 44 points high.
 */
#include <gtest/gtest.h>

#include "platform/headless/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/ui/Journal.h"

using plat::Rect;
using plat::View;
using plat::headless::Harness;

namespace {

// Counts layoutSubviews calls, so a test can see how many layout passes each view got.
struct CountingView : View {
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

// A bar that adds its own strip on each layout request, as an app's bar class does.
struct StripBar : plat::NavigationBar {
    int requests = 0;
    // The base request runs first; then every request sets the style and the translucency again,
    // but adds a strip only when no view tagged 99900 exists yet.
    void setNeedsLayout() override {
        NavigationBar::setNeedsLayout();
        ++requests;
        setBarStyle(2);
        if (!viewWithTag(99900)) {
            // The strip sits 40 points above the bar's own top edge and spans the bar's current
            // width.
            auto strip = std::make_shared<View>(Rect(0, -40, bounds().width(), 40));
            strip->setTag(99900);
            addSubview(strip);
        }
        setTranslucent(false);
    }
};

TEST(Layout, LayoutSubviewsRunsOncePerNeededLayout) {
    auto parent = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
    parent->addSubview(child);
    // The first pass lays out both views; a second call with nothing pending lays out neither.
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 1);

    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);

    // Two requests before one pass give the child one more layout and the parent none.
    child->setNeedsLayout();
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layouts, 1);
    EXPECT_EQ(child->layouts, 2);

    child->setFrame(Rect(5, 5, 10, 10));  // moved, same size
    parent->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 2);
    // A change of size marks the view for layout again, while a move alone did not.
    child->setFrame(Rect(5, 5, 20, 10));
    parent->layoutIfNeeded();
    EXPECT_EQ(child->layouts, 3);
}

TEST(Layout, ABarThatAddsItsStripOnEveryLayoutRequestKeepsExactlyOne) {
    Harness harness;
    uitest_support::Journal journal = uitest_support::makeJournal();
    auto root = std::make_shared<uitest_support::RecordingScreen>("R", journal);
    harness.show(root);
    auto nav = plat::NavigationController::withNavigationBarClass<StripBar>();
    nav->setViewControllers({std::make_shared<uitest_support::RecordingScreen>("A", journal)});
    root->presentViewController(nav, true);
    nav->pushViewController(std::make_shared<uitest_support::RecordingScreen>("B", journal), true);
    nav->popViewControllerAnimated(true);
    auto& bar = dynamic_cast<StripBar&>(nav->navigationBar());
    bar.setNeedsLayout();
    harness.layout();

    // At least three requests arrive, this direct one included, yet exactly one view tagged 99900
    // exists.
    EXPECT_GE(bar.requests, 3);
    int strips = 0;
    for (auto& v : bar.subviews()) strips += v->tag() == 99900;
    EXPECT_EQ(strips, 1);
    EXPECT_EQ(bar.viewWithTag(99900)->frame(), Rect(0, -40, 320, 40));
    // setBarStyle(2) reads back as BlackTranslucent even though setTranslucent(false) follows it.
    EXPECT_EQ(bar.barStyle(), plat::BarStyle::BlackTranslucent);
    EXPECT_EQ(bar.frame(), Rect(0, 20, 320, 44));
}

TEST(Layout, TheBarShowsTheTopScreensItemAndFollowsItsChanges) {
    Harness harness;
    uitest_support::Journal journal = uitest_support::makeJournal();
    auto root = std::make_shared<uitest_support::RecordingScreen>("R", journal);
    harness.show(root);
    auto a = std::make_shared<uitest_support::RecordingScreen>("A", journal);
    auto nav = std::make_shared<plat::NavigationController>(a);
    root->presentViewController(nav, true);

    auto title = std::make_shared<plat::Label>(Rect(0, 0, 180, 20));
    title->setText("我要查件");
    title->setTag(99901);
    // The title view and the left button are set on A's item before any layout pass, and appear in
    // the bar after harness.layout.
    a->navigationItem().setTitleView(title);
    auto back = std::make_shared<plat::Button>(Rect(0, 0, 20, 20));
    int backs = 0;
    back->addAction(
        "back", [&](plat::Control&) { ++backs; }, plat::ControlEvent::TouchUpInside);
    a->navigationItem().setLeftBarButtonItem(std::make_shared<plat::BarButtonItem>(back));
    harness.layout();

    EXPECT_EQ(title->superview(), &nav->navigationBar());
    // The 180-wide title is centred on the 320-wide bar, at x (320 - 180) / 2 = 70. Both 20-high
    // views sit at y (44 - 20) / 2 = 12, and the left button sits 5 points from the left edge.
    EXPECT_EQ(title->frame(), Rect(70, 12, 180, 20));
    EXPECT_EQ(back->frame(), Rect(5, 12, 20, 20));
    // Tapping the left bar button fires its TouchUpInside action exactly once.
    EXPECT_TRUE(harness.tapLeftBarButton());
    EXPECT_EQ(backs, 1);

    auto b = std::make_shared<uitest_support::RecordingScreen>("B", journal);
    nav->pushViewController(b, true);
    // Pushing B takes A's title view out of the bar and makes B's item the top item; popping B
    // puts A's title view back.
    EXPECT_EQ(title->superview(), nullptr);
    EXPECT_EQ(nav->navigationBar().topItem(), &b->navigationItem());
    nav->popViewControllerAnimated(true);
    EXPECT_EQ(title->superview(), &nav->navigationBar());

    // With the bar hidden, A's view fills the whole 320 by 568 area from y 0.
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar().isHidden());
    EXPECT_EQ(a->view()->frame(), Rect(0, 0, 320, 568));
}

TEST(Layout, TheTreeDumpShowsClassFrameTextOutletTagAndHidden) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 100));
    auto label = std::make_shared<plat::Label>(Rect(10, 5, 100, 20.5));
    label->setText("单号:1");
    label->setOutletName("name");
    label->setTag(3);
    label->setHidden(true);
    root->addSubview(label);
    // Each depth adds two spaces of indent; the frame keeps fractions such as 20.5, and the text
    // is quoted.
    EXPECT_EQ(Harness::dumpTree(*root),
              "View (0,0,320,100)\n"
              "  Label (10,5,100,20.5) text=\"单号:1\" outlet=name tag=3 hidden\n");
}

}  // namespace
