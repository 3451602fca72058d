#pragma once
// The app's root: a content area above a bar of tab buttons. The tab screens are made once, from their
// class names, and kept as child screens for the whole run; changing tabs swaps their views in the
// content area, and the screen that leaves and the one that comes get their appearance calls.

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"
#include "shell/VRNTabBar.h"
#include "shell/VRNTabBarDelegate.h"
#include "shell/VRNTabBarItemModel.h"

class VRNTabBarViewController : public plat::ViewController, public VRNTabBarDelegate {
  public:
    using Models = VRNTabBar::Models;

    // First tab 0.
    explicit VRNTabBarViewController(Models itemModels);
    VRNTabBarViewController(Models itemModels, long defaultSelectedIndex);
    ~VRNTabBarViewController() override;

    // The area above the bar that shows the current tab's screen; made on first use.
    plat::View& contentView();
    void viewDidLoad() override;
    void setUpViewsWithDefauletSelectedIndex(long index);
    void selectedItem(VRNTabBarItemModel& model) override;

    const Models& itemsArray() const { return itemsArray_; }
    const std::shared_ptr<VRNTabBar>& tabBar() const { return tabBar_; }
    plat::ViewController* currentViewController() const { return currentViewController_; }
    // The screen of tab index, or nullptr.
    plat::ViewController* tabScreen(long index) const;

    std::vector<std::shared_ptr<plat::ViewController>> appearanceChildren() override;

  private:
    long defauletSelectedIndex_ = 0;
    Models itemsArray_;
    std::shared_ptr<VRNTabBar> tabBar_;
    std::shared_ptr<plat::View> contentView_;
    // Owned as child screens; this list keeps them by tab index even when a class name is unknown.
    std::vector<std::shared_ptr<plat::ViewController>> tabScreens_;
    plat::ViewController* currentViewController_ = nullptr;
};
