/*
 * An image view that ignores touches and shows either its normal or its highlighted image. Sizing,
 * text dumps and nib loading all go through currentImage().
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/NibAttributes.h"

namespace plat {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
    setUserInteractionEnabled(false);
    // Only this constructor sizes the frame, at the origin, to the image's pixel size, which is
    // (0, 0) for a missing file; setImage never resizes.
    if (image_) setFrame({{0, 0}, image_->size()});
}

const std::shared_ptr<Image>& ImageView::currentImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size size) const {
    if (auto& img = currentImage()) return img->size();
    return size;
}

std::string ImageView::displayedText() const {
    auto& img = currentImage();
    return img ? "image:" + img->name() : std::string{};
}

// The base view's attributes are applied first.
void ImageView::applyNibAttributes(const NibAttributes& a) {
    View::applyNibAttributes(a);
    if (auto img = a.image("image")) setImage(img);
    if (auto img = a.image("highlightedImage")) setHighlightedImage(img);
    if (auto b = a.boolean("highlighted")) setHighlighted(*b);
}

}  // namespace plat
