#pragma once
// A row of page dots, one lit for the current page.

#include <optional>

#include "platform/ui/Control.h"

namespace plat {

class PageControl : public Control {
  public:
    PageControl();
    explicit PageControl(const Rect& frame);

    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long pages);
    long currentPage() const { return currentPage_; }
    // Clamped to 0 .. numberOfPages - 1.
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    const std::optional<Color>& pageIndicatorTintColor() const { return pageColor_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { pageColor_ = color; }
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentPageColor_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentPageColor_ = color; }

    // Width of the dot row for a number of pages (16 points a dot), 37 high.
    static Size sizeForNumberOfPages(long pages);
    Size sizeThatFits(Size size) const override {
        (void)size;
        return sizeForNumberOfPages(numberOfPages_);
    }
    std::string displayedText() const override;  // "page c/n"
    void touchesEnded(const Touch& touch) override;

  protected:
    // A tap on the right half goes one page on, on the left half one back; value-changed follows.
    void didTapInside() override;

  private:
    long numberOfPages_ = 0;
    long currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> pageColor_;
    std::optional<Color> currentPageColor_;
    std::optional<Point> lastTouch_;
};

}  // namespace plat
