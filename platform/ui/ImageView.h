#pragma once
// Shows one image, or its highlighted image while highlighted.

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace plat {

class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image shown now: the highlighted one while highlighted (when there is one).
    const std::shared_ptr<Image>& currentImage() const;

    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override;  // "image:<name>" of the current image, for dumps
    void applyNibAttributes(const NibAttributes& attributes) override;

  private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace plat
