#pragma once
// What the tab bar tells its owner: the user chose another tab.

struct VRNTabBarItemModel;

class VRNTabBarDelegate {
  public:
    virtual ~VRNTabBarDelegate() = default;
    virtual void selectedItem(VRNTabBarItemModel& model) = 0;
};
