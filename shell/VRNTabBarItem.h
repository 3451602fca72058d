#pragma once
// One tab button of the app's tab bar: an image above a small centred title.

#include <memory>

#include "platform/ui/Button.h"
#include "shell/VRNTabBarItemModel.h"

class VRNTabBarItem : public plat::Button {
  public:
    // Applies the fixed look of every tab button.
    explicit VRNTabBarItem(const plat::Rect& frame);

    // A 30 x 30 button at the origin showing the model's normal title and image.
    static std::shared_ptr<VRNTabBarItem> getVRNTabBarItemWithModel(const VRNTabBarItemModel& model);
    void configItemWithItemModel(const VRNTabBarItemModel& model);

    plat::Rect titleRectForContentRect(const plat::Rect& contentRect) const override;
    plat::Rect imageRectForContentRect(const plat::Rect& contentRect) const override;
};
