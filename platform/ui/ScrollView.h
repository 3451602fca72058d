#pragma once
// A view whose content is larger than itself and is moved by an offset. An animated offset change
// moves over animationDuration() seconds of the main run loop's clock (steps of 1/60 s) and then tells
// the delegate; a user's drag ends with scrollViewDidEndDecelerating.

#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace plat {

class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Point contentOffset() const { return bounds().origin; }
    // Moves at once (an animation in progress stops) and tells the delegate scrollViewDidScroll.
    void setContentOffset(Point offset);
    // Animated: moves in steps and ends with scrollViewDidEndScrollingAnimation; not animated: as above.
    void setContentOffset(Point offset, bool animated);
    bool isAnimatingOffset() const { return animation_.has_value(); }
    const Size& contentSize() const { return contentSize_; }
    void setContentSize(const Size& size) { contentSize_ = size; }
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets) { contentInset_ = insets; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool isDragging() const { return dragging_; }

    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_.set(delegate); }

    // A user's swipe that comes to rest at offset (clamped to the content unless the view bounces):
    // willBeginDragging, the move (didScroll), didEndDragging(true), didEndDecelerating; all at once.
    void simulateDrag(Point offset);

    // Seconds an animated offset change takes (process-wide; 0.3 unless set).
    static double animationDuration();
    static void setAnimationDuration(double seconds);

    // Dragging with a finger: the offset follows the touch; on release a paging view settles on the
    // nearest page (animated) and the delegate hears didEndDecelerating.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void applyNibAttributes(const NibAttributes& attributes) override;

  protected:
    // Offset clamped to the scrollable range.
    Point clampedOffset(Point offset) const;
    void moveOffset(Point offset);
    // True when the touch moved the content (so a subclass does not treat it as a tap).
    bool touchWasDrag() const { return dragging_ || dragMoved_; }

  private:
    struct Animation {
        Point from;
        Point to;
        double start = 0;
        double duration = 0;
        bool endsDeceleration = false;  // a settle after a drag, not a setContentOffset(animated)
        TimerId timer = 0;
    };
    void startAnimation(Point to, bool endsDeceleration);
    void stepAnimation();
    void stopAnimation();

    Size contentSize_;
    EdgeInsets contentInset_;
    bool bounces_ = true;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool dragging_ = false;
    bool dragMoved_ = false;
    Point touchStart_;
    Point offsetAtTouchStart_;
    DelegateRef<ScrollViewDelegate> delegate_;
    std::optional<Animation> animation_;
};

}  // namespace plat
