#pragma once
// The endless picture banner of the home tab. It holds three image views over a content three pages
// wide; after every move it loads the neighbours of the current image into the side pages and jumps
// back to the middle page, so the strip never ends. It moves on by itself every three seconds, can be
// swiped either way, and shows page dots laid over it in its superview.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

class AdScrollView : public plat::ScrollView, public plat::ScrollViewDelegate {
  public:
    // initWithFrame: also starts the repeating three-second timer of the automatic move.
    explicit AdScrollView(const plat::Rect& frame);
    ~AdScrollView() override;

    // Images by resource name, at least two.
    void setImageNameArray(std::vector<std::string> names);
    const std::vector<std::string>& imageNameArray() const { return imageNameArray_; }
    // 0 no dots, 1 dots at the left, 2 centred, anything else at the right.
    void setPageControlShowStyle(unsigned style);
    // The page dots; nullptr while the style is 0.
    const std::shared_ptr<plat::PageControl>& pageControl() const { return pageControl_; }

    void animalMoveImage();
    // The settle step after a user's swipe, and 0.4 s after each automatic move.
    void scrollViewDidEndDecelerating(plat::ScrollView& scrollView) override;
    void addPageControl();

    const std::shared_ptr<plat::ImageView>& leftImageView() const { return leftImageView_; }
    const std::shared_ptr<plat::ImageView>& centerImageView() const { return centerImageView_; }
    const std::shared_ptr<plat::ImageView>& rightImageView() const { return rightImageView_; }
    const std::shared_ptr<plat::Timer>& moveTime() const { return moveTime_; }
    bool isTimeUp() const { return isTimeUp_; }
    // The image in the centre page; one index for the process, as there is one banner.
    static std::size_t currentImageIndex() { return currentImageIndex_; }

  private:
    void showImagesAroundCurrent();
    std::size_t wrapped(std::size_t index, long step) const;

    static std::size_t currentImageIndex_;

    std::shared_ptr<plat::ImageView> leftImageView_;
    std::shared_ptr<plat::ImageView> centerImageView_;
    std::shared_ptr<plat::ImageView> rightImageView_;
    std::shared_ptr<plat::Timer> moveTime_;
    std::shared_ptr<plat::Timer> settleTimer_;
    plat::TimerId addPageControlTimer_ = 0;
    bool isTimeUp_ = false;
    std::shared_ptr<plat::PageControl> pageControl_;
    std::vector<std::string> imageNameArray_;
};
