/*
 * Runs an endless picture banner on a scroll view three pages wide, where the middle page always
 * shows the current image and the side pages show its wrapped neighbours. A repeating timer
 * animates to the right page. After that move a one-shot settle timer runs the settle step, and
 * after a user's swipe the scroll view's deceleration callback runs it. The settle step moves the
 * shared index, reloads the three images and snaps back to the middle without animation, so the
 * change is not seen. Page dots go into the superview through a short delayed call. Every timer
 * captures this, so the destructor cancels all three.
 */
#include "shell/AdScrollView.h"

#include "platform/ui/Image.h"

namespace {
// Seconds between automatic moves, and also how far the repeating timer is pushed back after a
// user's swipe.
constexpr double kMoveInterval = 3.0;
// Long enough for the animated move to the right page to arrive.
constexpr double kSettleDelay = 0.4;
constexpr double kAddDotsDelay = 0.1;
// Each page gets one dot width, so five images give a dot row 100 wide.
constexpr double kDotWidth = 20;
constexpr double kDotRowHeight = 20;
}  // namespace

// One index shared by every banner; setImageNameArray resets it.
std::size_t AdScrollView::currentImageIndex_ = 1;

AdScrollView::AdScrollView(const plat::Rect& frame) : plat::ScrollView(frame) {
    // Paging without bounce leaves the offset at whole multiples of the width, which the settle
    // step compares exactly against 0 and 2 * width.
    setBounces(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);

    const double w = bounds().width();
    const double h = bounds().height();
    // The size first, so the offset of the middle page lies inside the content.
    setContentSize({3 * w, h});
    // Starting on the middle page leaves one page to swipe to on either side.
    setContentOffset({w, 0});
    setDelegate(this);

    leftImageView_ = std::make_shared<plat::ImageView>(plat::Rect(0, 0, w, h));
    centerImageView_ = std::make_shared<plat::ImageView>(plat::Rect(w, 0, w, h));
    rightImageView_ = std::make_shared<plat::ImageView>(plat::Rect(2 * w, 0, w, h));
    addSubview(leftImageView_);
    addSubview(centerImageView_);
    addSubview(rightImageView_);

    // The timers call back into this banner; the destructor stops them before it goes.
    moveTime_ = plat::Timer::scheduled(kMoveInterval, true, [this](plat::Timer&) { animalMoveImage(); });
    isTimeUp_ = false;
}

AdScrollView::~AdScrollView() {
    if (moveTime_) moveTime_->invalidate();
    if (settleTimer_) settleTimer_->invalidate();
    if (addPageControlTimer_ != 0) plat::RunLoop::main().cancelTimer(addPageControlTimer_);
}

void AdScrollView::setImageNameArray(std::vector<std::string> names) {
    imageNameArray_ = std::move(names);
    // The pages now show images 0, 1, 2: the index must name the centre one again.
    currentImageIndex_ = imageNameArray_.size() > 1 ? 1 : 0;
    showImagesAroundCurrent();
}

void AdScrollView::setPageControlShowStyle(unsigned style) {
    if (style == 0) return;

    const double n = static_cast<double>(imageNameArray_.size());
    const double width = bounds().width();
    const double height = bounds().height();
    const double rowWidth = kDotWidth * n;
    pageControl_ = std::make_shared<plat::PageControl>();
    pageControl_->setNumberOfPages(static_cast<long>(imageNameArray_.size()));
    switch (style) {
        case 1:
            // Style 1 is inset 10 from the left edge; style 2 is centred along the bottom; any
            // other style is flush with the bottom-right corner.
            pageControl_->setFrame({10, height - kDotRowHeight, rowWidth, kDotRowHeight});
            break;
        case 2:
            pageControl_->setFrame({0, 0, rowWidth, kDotRowHeight});
            pageControl_->setCenter({width / 2, height - kDotRowHeight / 2});
            break;
        default:
            pageControl_->setFrame({width - rowWidth, height - kDotRowHeight, rowWidth, kDotRowHeight});
            break;
    }
    pageControl_->setCurrentPage(0);
    // Taps on the dots do nothing; only the settle step moves the current dot.
    pageControl_->setEnabled(false);

    // The caller adds the banner to its view only after choosing the style.
    if (addPageControlTimer_ != 0) plat::RunLoop::main().cancelTimer(addPageControlTimer_);
    addPageControlTimer_ = plat::performAfterDelay(kAddDotsDelay, [this] {
        // The id is cleared first, so the destructor does not cancel a timer that has already
        // fired.
        addPageControlTimer_ = 0;
        addPageControl();
    });
}

void AdScrollView::animalMoveImage() {
    setContentOffset({2 * bounds().width(), 0}, true);
    // Marks the move as automatic, so the settle step leaves the repeating timer's schedule alone.
    isTimeUp_ = true;
    if (settleTimer_) settleTimer_->invalidate();
    // Replaces any earlier settle timer, so each move gets one settle step.
    settleTimer_ = plat::Timer::scheduled(kSettleDelay, false,
                                          [this](plat::Timer&) { scrollViewDidEndDecelerating(*this); });
}

void AdScrollView::scrollViewDidEndDecelerating(plat::ScrollView& scrollView) {
    (void)scrollView;
    const double width = bounds().width();
    const double x = contentOffset().x;
    long step = 0;
    // Offset 0 means the user swiped left, so the step is -1. An offset of 2 * width means the
    // banner moved right, so the step is +1. Any other offset, such as a swipe that came back to
    // the middle, returns at once and leaves isTimeUp_ unchanged.
    if (x == 0) {
        step = -1;
    } else if (x == 2 * width) {
        step = 1;
    } else {
        return;
    }

    if (!imageNameArray_.empty()) {
        // With 4 images, index 3 and step +1, the index becomes 0.
        currentImageIndex_ = wrapped(currentImageIndex_, step);
        if (pageControl_) {
            // The dot moves by the same wrapped step as the index, so it keeps its offset from
            // currentImageIndex_.
            pageControl_->setCurrentPage(
                static_cast<long>(wrapped(static_cast<std::size_t>(pageControl_->currentPage()), step)));
        }
        showImagesAroundCurrent();
    }
    // The side pages already show the new neighbours, so this jump back without animation cannot
    // be seen.
    setContentOffset({width, 0}, false);

    // After a user's swipe, the next automatic move is put a full interval away; after an
    // automatic move, the timer keeps its own schedule.
    if (!isTimeUp_ && moveTime_) moveTime_->setFireDate(plat::RunLoop::main().now() + kMoveInterval);
    isTimeUp_ = false;
}

void AdScrollView::addPageControl() {
    // If the banner has no superview yet, the dots are not added and the add is not tried again.
    if (pageControl_ && superview()) superview()->addSubview(pageControl_);
}

void AdScrollView::showImagesAroundCurrent() {
    // An empty list leaves the three views with the images they already show.
    if (imageNameArray_.empty()) return;
    leftImageView_->setImage(plat::Image::imageNamed(imageNameArray_[wrapped(currentImageIndex_, -1)]));
    centerImageView_->setImage(plat::Image::imageNamed(imageNameArray_[wrapped(currentImageIndex_, 0)]));
    rightImageView_->setImage(plat::Image::imageNamed(imageNameArray_[wrapped(currentImageIndex_, 1)]));
}

std::size_t AdScrollView::wrapped(std::size_t index, long step) const {
    const long n = static_cast<long>(imageNameArray_.size());
    // Returns 0 for an empty list, which keeps the modulo below from dividing by zero.
    if (n == 0) return 0;
    const long moved = (static_cast<long>(index) + step) % n;
    // C++ % keeps the sign of the left operand: with n = 3, index 0 and step -1, moved is -1, and
    // adding n gives 2.
    return static_cast<std::size_t>(moved < 0 ? moved + n : moved);
}
