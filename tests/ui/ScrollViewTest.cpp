/*
 * Tests a paging, non-bouncing scroll view whose animations and deceleration move only when the
 * headless harness advances its clock, checking delegate callbacks as ordered lines. The fixture
 * shows a 320-wide banner over 960 points of content, so there are three pages, and starts it on
 * the middle page at offset 320. Recorder counts didScroll calls apart from the ordered lines, so
 * per-frame scroll notices do not crowd the sequence the tests compare.
 */
#include <gtest/gtest.h>

#include "platform/headless/Harness.h"
#include "platform/ui/ScrollView.h"
#include "tests/ui/Journal.h"

using plat::Point;
using plat::ScrollView;
using plat::headless::Harness;
using Lines = std::vector<std::string>;

namespace {

struct Recorder : plat::ScrollViewDelegate {
    Lines lines;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { lines.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        lines.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        // The offset is cut to an int so a line reads like "at 640" and can be compared as plain
        // text.
        lines.push_back("didEndDecelerating at " + std::to_string(static_cast<int>(s.contentOffset().x)));
    }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override {
        lines.push_back("didEndScrollingAnimation at " +
                        std::to_string(static_cast<int>(s.contentOffset().x)));
    }
};

struct ScrollViewTest : ::testing::Test {
    Harness harness;
    Recorder recorder;
    std::shared_ptr<ScrollView> banner = std::make_shared<ScrollView>(plat::Rect(0, 0, 320, 120));
    void SetUp() override {
        auto screen = std::make_shared<plat::ViewController>(std::string{});
        harness.show(screen);
        banner->setPagingEnabled(true);
        banner->setBounces(false);
        banner->setContentSize({960, 120});
        banner->setContentOffset(Point{320, 0});
        banner->setDelegate(&recorder);
        banner->setOutletName("banner");
        screen->view()->addSubview(banner);
    }
};

TEST_F(ScrollViewTest, AnAnimatedOffsetArrivesAfterItsDurationOnTheClockAndTellsTheDelegateOnce) {
    // Animating from 320 to 640: the offset is still between the two after 0.2 seconds and arrives
    // by 0.3, so the animation ends after 0.2 seconds and no later than 0.3.
    banner->setContentOffset(Point{640, 0}, true);
    EXPECT_EQ(banner->contentOffset().x, 320);

    harness.advance(0.2);
    EXPECT_GT(banner->contentOffset().x, 320);
    EXPECT_LT(banner->contentOffset().x, 640);
    EXPECT_TRUE(recorder.lines.empty());

    harness.advance(0.1);
    EXPECT_EQ(banner->contentOffset(), (Point{640, 0}));
    EXPECT_EQ(recorder.lines, Lines{"didEndScrollingAnimation at 640"});
    // More than two didScroll calls show the offset moved through steps in between, not in one
    // jump.
    EXPECT_GT(recorder.scrolls, 2);
    // A further second on the clock checks that the end notice is sent only once.
    harness.advance(1);
    EXPECT_EQ(recorder.lines.size(), 1u);
}

TEST_F(ScrollViewTest, SettingTheOffsetDuringAnAnimationStopsIt) {
    banner->setContentOffset(Point{640, 0}, true);
    harness.advance(0.1);
    // A non-animated set in mid-flight cancels the animation, so no didEndScrollingAnimation line
    // ever arrives.
    banner->setContentOffset(Point{320, 0});
    harness.advance(1);
    EXPECT_EQ(banner->contentOffset(), (Point{320, 0}));
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(ScrollViewTest, ASwipeEndsWithDidEndDecelerating) {
    // The swipe ends on the first page, at offset 0, after the full drag and deceleration
    // sequence.
    ASSERT_TRUE(harness.swipe("banner", {0, 0}));
    EXPECT_EQ(recorder.lines,
              (Lines{"willBeginDragging", "didEndDragging decelerating", "didEndDecelerating at 0"}));
}

TEST_F(ScrollViewTest, AFingerDragOnAPagingViewSettlesOnTheNearestPageOverTime) {
    // The finger moves 180 points left, so the offset follows it from 320 to 500 and paging does
    // not snap while the finger is down.
    plat::Touch down{{200, 60}}, move{{20, 60}};
    banner->touchesBegan(down);
    banner->touchesMoved(move);
    EXPECT_EQ(banner->contentOffset().x, 500);
    // On release, 500 is 140 from page 640 and 180 from page 320, so the view decelerates toward
    // 640.
    banner->touchesEnded(move);
    EXPECT_EQ(recorder.lines, (Lines{"willBeginDragging", "didEndDragging decelerating"}));
    // 0.3 seconds on the clock are enough for the settling motion to finish and report its end.
    harness.advance(0.3);
    EXPECT_EQ(recorder.lines.back(), "didEndDecelerating at 640");
    EXPECT_EQ(banner->contentOffset(), (Point{640, 0}));
}

}  // namespace
