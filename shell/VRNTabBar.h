#pragma once
// The 49-point bar of tab buttons at the bottom of the screen. It keeps which tab is selected, colours
// the buttons to match and tells its delegate when the user picks another tab.

#include <memory>
#include <vector>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"
#include "shell/VRNTabBarDelegate.h"
#include "shell/VRNTabBarItem.h"
#include "shell/VRNTabBarItemModel.h"

class VRNTabBar : public plat::View {
  public:
    using Models = std::vector<std::shared_ptr<VRNTabBarItemModel>>;

    // A bar across the bottom of the main screen with one button per model, tab index selected.
    static std::shared_ptr<VRNTabBar> getVRNTabBarWithItemModels(Models models, long defaultSelectedIndex);

    explicit VRNTabBar(const plat::Rect& frame);

    void setUpViews();
    plat::Point getItemPositionWithItemIndex(long index, long itemCount) const;
    void selectItem(VRNTabBarItem& button);
    // Selects tab index without telling the delegate.
    void selectdefaultItem(long index);
    void selectedItemAtIndex(long index);
    void setSelectedItemStatus();
    void setLastSelectedItemStatus();

    const Models& itemArray() const { return itemArray_; }
    const std::vector<std::shared_ptr<VRNTabBarItem>>& items() const { return items_; }
    float itemDisTance() const { return itemDisTance_; }
    long currentSelectedIndex() const { return currentSelectedIndex_; }
    long lastSelectedIndex() const { return lastSelectedIndex_; }
    VRNTabBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VRNTabBarDelegate* delegate) { delegate_.set(delegate); }

  private:
    bool isTab(long index) const { return index >= 0 && index < static_cast<long>(items_.size()); }
    void showSelected(long index);
    void showUnselected(long index);

    Models itemArray_;
    std::vector<std::shared_ptr<VRNTabBarItem>> items_;
    float itemDisTance_ = 0;
    plat::DelegateRef<VRNTabBarDelegate> delegate_;
    long currentSelectedIndex_ = 0;
    long lastSelectedIndex_ = 0;
};
