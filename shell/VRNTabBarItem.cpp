/*
 * Builds one tab button and splits its content rect between image and title. The factory makes a
 * 30 x 30 button, which the constructor styles, then copies the model's normal title and image
 * into it; the two rect overrides place the image in the top 70% and the title in the band under
 * it.
 */
#include "shell/VRNTabBarItem.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace {
// Share of the button's height the image takes; the title sits in what is left, less a 5-point gap.
constexpr double kImageShare = 0.7;
constexpr double kTitleGap = 5;
}  // namespace

VRNTabBarItem::VRNTabBarItem(const plat::Rect& frame) : plat::Button(frame, plat::ButtonType::Custom) {
    setTitleColor(plat::Color::black(), plat::ControlState::Normal);
    titleLabel().setTextAlignment(plat::TextAlignment::Center);
    titleLabel().setFont(plat::Font::systemFontOfSize(10));
    imageView().setContentMode(plat::ContentMode::ScaleAspectFit);
    setAdjustsImageWhenHighlighted(false);
}

std::shared_ptr<VRNTabBarItem> VRNTabBarItem::getVRNTabBarItemWithModel(const VRNTabBarItemModel& model) {
    auto item = std::make_shared<VRNTabBarItem>(plat::Rect(0, 0, 30, 30));
    item->configItemWithItemModel(model);
    return item;
}

void VRNTabBarItem::configItemWithItemModel(const VRNTabBarItemModel& model) {
    // An empty title or image name leaves that part of the button unset, so a model may give only
    // one of them.
    if (!model.itemTitle.empty()) setTitle(model.itemTitle, plat::ControlState::Normal);
    if (!model.itemImageName.empty()) {
        setImage(plat::Image::imageNamed(model.itemImageName), plat::ControlState::Normal);
    }
}

plat::Rect VRNTabBarItem::titleRectForContentRect(const plat::Rect& contentRect) const {
    const double width = contentRect.width();
    const double height = contentRect.height();
    // For a 49-point content height the title is 0.3 × 49 − 5 = 9.7 tall at y = 39.3, ending flush
    // with the bottom, so the 5 points lie between the 34.3-point image and the title.
    const double titleHeight = (1 - kImageShare) * height - kTitleGap;
    return {0, height - titleHeight, width, titleHeight};
}

plat::Rect VRNTabBarItem::imageRectForContentRect(const plat::Rect& contentRect) const {
    return {0, 0, contentRect.width(), kImageShare * contentRect.height()};
}
