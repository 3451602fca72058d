// The home banner under the manual clock: automatic moves, swipes, the settle step and the page dots.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Image.h"
#include "shell/AdScrollView.h"
#include "shell/ConViewController.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;
using Names = std::vector<std::string>;

// Banner width, which is also one page's width. A content offset of kWidth means the centre page
// is in view.
constexpr double kWidth = 320;

class AdScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_ = std::make_shared<ConViewController>(std::string());
        // The screen is shown before any banner is made, so makeBanner can add to a live view and
        // its deferred dot placement has a superview to find.
        harness_.show(screen_);
        // at() measures from this instant, so the tests read as a timeline from when the screen
        // appeared.
        start_ = plat::RunLoop::main().now();
    }
    // Puts back the class-wide animation duration, because one test slows it down and it would
    // otherwise carry into later tests.
    void TearDown() override { plat::ScrollView::setAnimationDuration(savedDuration_); }

    // The banner as its one user sets it up: frame, images, dot style, then into the screen's view.
    std::shared_ptr<AdScrollView> makeBanner(Names names, unsigned style) {
        auto banner = std::make_shared<AdScrollView>(plat::Rect(0, 0, kWidth, 150));
        banner->setImageNameArray(std::move(names));
        banner->setPageControlShowStyle(style);
        // harness_.swipe finds the banner by this outlet name.
        banner->setOutletName("banner");
        screen_->view()->addSubview(banner);
        return banner;
    }

    // Names of the images in the left, centre and right pages.
    static Names pages(const AdScrollView& banner) {
        auto name = [](const std::shared_ptr<plat::ImageView>& view) {
            return view->image() ? view->image()->name() : std::string("(none)");
        };
        return {name(banner.leftImageView()), name(banner.centerImageView()), name(banner.rightImageView())};
    }

    // Moves the clock to t seconds after the start.
    void at(double t) { harness_.advance(start_ + t - plat::RunLoop::main().now()); }

    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<ConViewController> screen_;
    double start_ = 0;
    // This is read when the fixture is constructed, before SetUp or any test can change the
    // duration.
    double savedDuration_ = plat::ScrollView::animationDuration();
};

const std::string kA = "Bund.bundle/images/gga.png";
const std::string kB = "Bund.bundle/images/ggb.png";
const std::string kC = "Bund.bundle/images/blue.png";

TEST_F(AdScrollViewTest, TwoImagesCycleOnTheTimerWithTheirDot) {
    auto banner = makeBanner({kA, kB}, 3);
    // With two images, the wrap-around repeats A on both sides of B. The content is three pages
    // wide, and the view starts on the centre one.
    EXPECT_EQ(pages(*banner), (Names{kA, kB, kA}));
    EXPECT_EQ(banner->contentOffset(), (plat::Point{kWidth, 0}));
    EXPECT_EQ(banner->contentSize(), (plat::Size{3 * kWidth, 150}));
    at(0.1);
    ASSERT_NE(banner->pageControl(), nullptr);
    EXPECT_EQ(banner->pageControl()->currentPage(), 0);

    // The timer fires at 3.0 and isTimeUp stays set while the move is animating. By 3.4 the move
    // has arrived and the settle step has recentred the offset and cleared the flag.
    at(3.0);
    EXPECT_TRUE(banner->isTimeUp());
    at(3.4);
    EXPECT_EQ(pages(*banner), (Names{kB, kA, kB}));
    EXPECT_EQ(banner->pageControl()->currentPage(), 1);
    EXPECT_EQ(banner->contentOffset(), (plat::Point{kWidth, 0}));
    EXPECT_FALSE(banner->isTimeUp());
    // An automatic move keeps the timer's rhythm.
    EXPECT_DOUBLE_EQ(banner->moveTime()->fireDate(), start_ + 6.0);

    at(6.4);
    EXPECT_EQ(pages(*banner), (Names{kA, kB, kA}));
    EXPECT_EQ(banner->pageControl()->currentPage(), 0);
}

TEST_F(AdScrollViewTest, SwipingBackFromTheFirstImageWrapsToTheLast) {
    auto banner = makeBanner({kA, kB, kC}, 3);
    at(0.1);
    EXPECT_EQ(pages(*banner), (Names{kA, kB, kC}));

    // Offset 0 targets the left page, which is a move backwards. Offset 2 * kWidth targets the
    // right page, which is a move forwards.
    ASSERT_TRUE(harness_.swipe("banner", {0, 0}));
    EXPECT_EQ(pages(*banner), (Names{kC, kA, kB}));
    // This is read through the class rather than the banner.
    EXPECT_EQ(AdScrollView::currentImageIndex(), 0u);
    EXPECT_EQ(banner->pageControl()->currentPage(), 2);

    ASSERT_TRUE(harness_.swipe("banner", {0, 0}));
    EXPECT_EQ(pages(*banner), (Names{kB, kC, kA}));
    EXPECT_EQ(AdScrollView::currentImageIndex(), 2u);
    EXPECT_EQ(banner->pageControl()->currentPage(), 1);
    // Every settle returns the view to the centre page, so the next swipe in either direction
    // still has a page to land on.
    EXPECT_EQ(banner->contentOffset(), (plat::Point{kWidth, 0}));

    ASSERT_TRUE(harness_.swipe("banner", {2 * kWidth, 0}));
    EXPECT_EQ(pages(*banner), (Names{kC, kA, kB}));
    EXPECT_EQ(banner->pageControl()->currentPage(), 2);
}

TEST_F(AdScrollViewTest, ASwipePostponesTheNextAutomaticMove) {
    auto banner = makeBanner({kA, kB, kC}, 3);
    at(1.0);
    ASSERT_TRUE(harness_.swipe("banner", {2 * kWidth, 0}));
    EXPECT_EQ(pages(*banner), (Names{kB, kC, kA}));
    // The swipe at 1.0 restarts the 3-second period, giving 1.0 + 3.0 = 4.0. Without that restart,
    // the timer would fire at 3.0.
    EXPECT_DOUBLE_EQ(banner->moveTime()->fireDate(), start_ + 4.0);

    // Just before the postponed fire, nothing has moved yet.
    at(3.9);
    EXPECT_FALSE(banner->isTimeUp());
    EXPECT_EQ(banner->contentOffset(), (plat::Point{kWidth, 0}));
    at(4.4);
    EXPECT_EQ(pages(*banner), (Names{kC, kA, kB}));
    EXPECT_DOUBLE_EQ(banner->moveTime()->fireDate(), start_ + 7.0);
}

TEST_F(AdScrollViewTest, ASettleBeforeTheMoveHasArrivedChangesNothing) {
    // A 1-second animation means that the move fired at 3.0 is still under way at 3.4.
    plat::ScrollView::setAnimationDuration(1.0);
    auto banner = makeBanner({kA, kB}, 3);
    at(3.4);
    const double x = banner->contentOffset().x;
    EXPECT_GT(x, kWidth);
    EXPECT_LT(x, 2 * kWidth);
    EXPECT_EQ(pages(*banner), (Names{kA, kB, kA}));
    EXPECT_EQ(banner->pageControl()->currentPage(), 0);
    EXPECT_TRUE(banner->isTimeUp());
    // The index has already advanced when the move started, even though the pages and the dot wait
    // for arrival.
    EXPECT_EQ(AdScrollView::currentImageIndex(), 1u);
}

TEST_F(AdScrollViewTest, StyleZeroHasNoDots) {
    auto banner = makeBanner({kA, kB}, 0);
    at(0.5);
    EXPECT_EQ(banner->pageControl(), nullptr);
    for (const auto& view : screen_->view()->subviews()) {
        // Checks the screen's view as well, so that no dots are added there later either.
        EXPECT_EQ(dynamic_cast<plat::PageControl*>(view.get()), nullptr);
    }
}

TEST_F(AdScrollViewTest, DotsLieOverTheBannerAndStayPut) {
    struct Case {
        unsigned style;
        plat::Rect frame;
    } cases[] = {
        {1, {10, 130, 40, 20}},
        {2, {140, 130, 40, 20}},
        {3, {280, 130, 40, 20}},
        {9, {280, 130, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        auto banner = makeBanner({kA, kB}, c.style);
        ASSERT_NE(banner->pageControl(), nullptr);
        // Added to the banner's superview only after a moment, once the user has placed the banner.
        EXPECT_EQ(banner->pageControl()->superview(), nullptr);
        harness_.advance(0.1);
        EXPECT_EQ(banner->pageControl()->superview(), screen_->view().get());
        EXPECT_EQ(banner->pageControl()->frame(), c.frame);
        EXPECT_EQ(banner->pageControl()->numberOfPages(), 2);
        // The dots only show position and do not take taps.
        EXPECT_FALSE(banner->pageControl()->isEnabled());

        // Timer moves and a swipe must leave the dots' frame and parent unchanged.
        harness_.advance(10);
        harness_.swipe("banner", {0, 0});
        EXPECT_EQ(banner->pageControl()->frame(), c.frame);
        EXPECT_EQ(banner->pageControl()->superview(), screen_->view().get());
        // Both are removed so that the next case's banner and dots start on a screen without the
        // earlier ones.
        banner->pageControl()->removeFromSuperview();
        banner->removeFromSuperview();
    }
}

}  // namespace
