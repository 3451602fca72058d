/*
 * Moves content by changing the view's bounds origin, which is the content offset, and reports
 * each real move to the delegate through moveOffset. An animated move stores an Animation and
 * steps linearly on main run loop timers until its end time. It then sends the end notice that
 * matches its cause. A touch becomes a drag once the finger passes a small slop; the offset
 * follows it, clamped to the content, and on release a settling animation may start. touchWasDrag
 * lets subclasses tell drags from taps.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/ui/NibAttributes.h"

namespace plat {
namespace {

// Shared by every scroll view in the process and changed only through setAnimationDuration.
double animationSeconds = 0.3;
constexpr double kStep = 1.0 / 60.0;
// How far a finger moves before the touch counts as a drag.
constexpr double kDragSlop = 8.0;

}  // namespace

ScrollView::ScrollView() = default;

ScrollView::ScrollView(const Rect& frame) : View(frame) {}

ScrollView::~ScrollView() {
    // Drops this view's pending step timer, if any.
    if (animation_) RunLoop::main().cancelTimer(animation_->timer);
}

double ScrollView::animationDuration() { return animationSeconds; }
void ScrollView::setAnimationDuration(double seconds) { animationSeconds = seconds; }

void ScrollView::setContentOffset(Point offset) {
    stopAnimation();
    moveOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    startAnimation(offset, false);
}

void ScrollView::moveOffset(Point offset) {
    // An unchanged offset returns early, so the delegate hears didScroll only when the bounds
    // really move.
    if (offset == contentOffset()) return;
    setBounds({offset, frame().size});
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get()) d->scrollViewDidScroll(*this);
}

Point ScrollView::clampedOffset(Point offset) const {
    // The range runs from minus the leading inset to the content size plus the trailing inset
    // minus the frame size. With content 1000 high, a frame 568 high and no insets, y stays in
    // 0..432. Content smaller than the frame makes max equal min.
    double minX = -contentInset_.left, minY = -contentInset_.top;
    double maxX = std::max(minX, contentSize_.width + contentInset_.right - frame().width());
    double maxY = std::max(minY, contentSize_.height + contentInset_.bottom - frame().height());
    return {std::clamp(offset.x, minX, maxX), std::clamp(offset.y, minY, maxY)};
}

void ScrollView::startAnimation(Point to, bool endsDeceleration) {
    stopAnimation();
    double now = Clock::seconds();
    double duration = animationSeconds;
    // A zero or negative duration moves at once and sends the end notice without any timer.
    if (duration <= 0) {
        moveOffset(to);
        auto keep = delegate_.keepAlive();
        if (auto* d = delegate_.get()) {
            if (endsDeceleration)
                d->scrollViewDidEndDecelerating(*this);
            else
                d->scrollViewDidEndScrollingAnimation(*this);
        }
        return;
    }
    animation_ = Animation{contentOffset(), to, now, duration, endsDeceleration, 0};
    std::weak_ptr<Object> weak = weak_from_this();
    // The first step fires one frame later, or at the end if the duration is shorter than a frame.
    // The weak reference lets the callback skip a view that no longer exists.
    animation_->timer = RunLoop::main().addTimer(std::min(now + kStep, now + duration), 0, [weak, this] {
        if (auto self = weak.lock()) stepAnimation();
    });
}

void ScrollView::stepAnimation() {
    if (!animation_) return;
    auto self = weak_from_this().lock();
    double now = Clock::seconds();
    // Copied because below, animation_ is either reset or given a new timer.
    Animation a = *animation_;
    double end = a.start + a.duration;
    // Clock values are large (seconds since 1970), so compare times with a tolerance, not fractions.
    if (now >= end - 1e-6) {
        // Reset before moving and notifying, so isAnimatingOffset is false while the delegate
        // hears of the end, and an animation it starts there is not cleared.
        animation_.reset();
        moveOffset(a.to);
        auto keep = delegate_.keepAlive();
        if (auto* d = delegate_.get()) {
            if (a.endsDeceleration)
                d->scrollViewDidEndDecelerating(*this);
            else
                d->scrollViewDidEndScrollingAnimation(*this);
        }
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    // The next step is scheduled before the move. A delegate that stops or restarts the animation
    // in didScroll therefore cancels this new timer.
    animation_->timer = RunLoop::main().addTimer(std::min(now + kStep, end), 0, [weak, this] {
        if (auto alive = weak.lock()) stepAnimation();
    });
    // Linear progress: 0.15 s into a 0.3 s move from y 0 to y 300 gives f = 0.5 and y = 150.
    double f = (now - a.start) / a.duration;
    moveOffset({a.from.x + (a.to.x - a.from.x) * f, a.from.y + (a.to.y - a.from.y) * f});
}

void ScrollView::stopAnimation() {
    if (!animation_) return;
    RunLoop::main().cancelTimer(animation_->timer);
    animation_.reset();
}

void ScrollView::simulateDrag(Point offset) {
    // Holds the view alive across the delegate calls below.
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    stopAnimation();
    dragging_ = true;
    if (auto* d = delegate_.get()) d->scrollViewWillBeginDragging(*this);
    // A bouncing view takes the offset as given, even outside the content range.
    moveOffset(bounces_ ? offset : clampedOffset(offset));
    dragging_ = false;
    if (auto* d = delegate_.get()) d->scrollViewDidEndDragging(*this, true);
    if (auto* d = delegate_.get()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::touchesBegan(const Touch& touch) {
    touchStart_ = touch.windowLocation;
    offsetAtTouchStart_ = contentOffset();
    dragging_ = false;
    dragMoved_ = false;
}

void ScrollView::touchesMoved(const Touch& touch) {
    if (!scrollEnabled_) return;
    double dx = touch.windowLocation.x - touchStart_.x;
    double dy = touch.windowLocation.y - touchStart_.y;
    bool horizontal = contentSize_.width > frame().width();
    // When neither axis is larger than the frame, vertical movement still passes.
    bool vertical = contentSize_.height > frame().height() || !horizontal;
    if (!horizontal) dx = 0;
    if (!vertical) dy = 0;
    auto keep = delegate_.keepAlive();
    if (!dragging_) {
        // Under 8 points from the touch start the touch is not yet a drag, and the content stays
        // put.
        if (std::hypot(dx, dy) < kDragSlop) return;
        stopAnimation();
        dragging_ = true;
        if (auto* d = delegate_.get()) d->scrollViewWillBeginDragging(*this);
    }
    // The offset follows the finger from where it stood at touchesBegan: moving the finger 30
    // points up raises the offset by 30.
    moveOffset(clampedOffset({offsetAtTouchStart_.x - dx, offsetAtTouchStart_.y - dy}));
}

void ScrollView::touchesEnded(const Touch&) {
    if (!dragging_) return;
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    dragging_ = false;
    // Stays true after dragging_ is cleared, so touchWasDrag still reports the drag; touchesBegan
    // resets it.
    dragMoved_ = true;
    Point here = contentOffset();
    Point target = clampedOffset(here);
    if (pagingEnabled_) {
        double w = frame().width(), h = frame().height();
        // Rounds to the nearest page: with a width of 320 and x at 500, 500/320 = 1.5625 rounds to
        // 2, giving 640 before clamping.
        if (w > 0) target.x = std::round(here.x / w) * w;
        if (h > 0) target.y = std::round(here.y / h) * h;
        target = clampedOffset(target);
    }
    // If the offset already is the target, didEndDragging gets false and no settle animation or
    // didEndDecelerating follows.
    bool decelerates = target != here;
    if (auto* d = delegate_.get()) d->scrollViewDidEndDragging(*this, decelerates);
    if (decelerates) startAnimation(target, true);
}

void ScrollView::touchesCancelled(const Touch& touch) { touchesEnded(touch); }

void ScrollView::applyNibAttributes(const NibAttributes& a) {
    // Base view attributes are applied first.
    View::applyNibAttributes(a);
    if (auto s = a.size("contentSize")) setContentSize(*s);
    if (auto i = a.insets("contentInset")) setContentInset(*i);
    // Sets the bounds directly, so there is no clamping, no stopped animation and no didScroll.
    if (auto p = a.point("contentOffset")) setBounds({*p, frame().size});
    if (auto b = a.boolean("bounces")) setBounces(*b);
    if (auto b = a.boolean("pagingEnabled")) setPagingEnabled(*b);
    if (auto b = a.boolean("scrollEnabled")) setScrollEnabled(*b);
    if (auto b = a.boolean("showsHorizontalScrollIndicator")) setShowsHorizontalScrollIndicator(*b);
    if (auto b = a.boolean("showsVerticalScrollIndicator")) setShowsVerticalScrollIndicator(*b);
    // Subclasses connect their own kind of delegate under the same key; take the owner only if it fits.
    if (a.connectsToOwner("delegate"))
        if (auto* d = a.ownerIfIs<ScrollViewDelegate>()) setDelegate(d);
}

}  // namespace plat
