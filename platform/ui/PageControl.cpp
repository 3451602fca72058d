/*
 * Keeps a page count and a current page that setCurrentPage always holds inside the page range.
 * Taps become one-page steps. touchesEnded keeps the touch point only while Control::touchesEnded
 * runs, and didTapInside reads it to pick a direction.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace plat {

PageControl::PageControl() { setUserInteractionEnabled(true); }

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(long pages) {
    numberOfPages_ = std::max(0L, pages);
    // Re-clamps the current page against the new count: on page 4 of 5, setting 2 pages moves it
    // to page 1.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(long page) {
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(long pages) {
    return {16.0 * static_cast<double>(std::max(0L, pages)), 37};
}

std::string PageControl::displayedText() const {
    return "page " + std::to_string(currentPage_) + "/" + std::to_string(numberOfPages_);
}

void PageControl::touchesEnded(const Touch& touch) {
    lastTouch_ = touch.locationInView(*this);
    Control::touchesEnded(touch);
    lastTouch_.reset();
}

void PageControl::didTapInside() {
    // With no stored point the tap counts as forward.
    bool forward = !lastTouch_ || lastTouch_->x >= bounds().midX();
    long before = currentPage_;
    setCurrentPage(currentPage_ + (forward ? 1 : -1));
    if (currentPage_ != before) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}  // namespace plat
