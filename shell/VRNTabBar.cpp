/*
 * Builds a tab bar at the bottom of the screen from item models, with one square button per model.
 * The buttons are spaced evenly between fixed end margins, and each is tagged with its index. The
 * bar tracks a current and a last selected index. A tap on another tab moves current to last,
 * restyles both buttons and tells the delegate which model was chosen. Setting a default selection
 * updates the look but tells no delegate.
 */
#include "shell/VRNTabBar.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kBarHeight = 49;
constexpr double kItemSize = 30;
constexpr double kEndMargin = 30;
constexpr double kItemTop = 9;

constexpr plat::Color kSelectedTitleColor = plat::Color::rgb255(0, 150, 253, 1);
}  // namespace

std::shared_ptr<VRNTabBar> VRNTabBar::getVRNTabBarWithItemModels(Models models, long defaultSelectedIndex) {
    const plat::Rect screen = plat::Screen::mainScreen().bounds();
    auto bar =
        std::make_shared<VRNTabBar>(plat::Rect(0, screen.height() - kBarHeight, screen.width(), kBarHeight));
    bar->itemArray_ = std::move(models);
    // setUpViews selects index 0 itself; the call below then moves the selection to the requested
    // default.
    bar->setUpViews();
    bar->selectdefaultItem(defaultSelectedIndex);
    return bar;
}

VRNTabBar::VRNTabBar(const plat::Rect& frame) : plat::View(frame) {}

void VRNTabBar::setUpViews() {
    const double width = plat::Screen::mainScreen().bounds().width();
    const long count = static_cast<long>(itemArray_.size());
    // A single button has no neighbour to keep a gap to.
    itemDisTance_ =
        count > 1 ? static_cast<float>((width - 2 * kEndMargin - kItemSize * count) / (count - 1)) : 0.0f;

    for (long i = 0; i < count; ++i) {
        VRNTabBarItemModel& model = *itemArray_[static_cast<std::size_t>(i)];
        // Each model's itemIndex is overwritten with its position in the list.
        model.itemIndex = i;
        auto button = VRNTabBarItem::getVRNTabBarItemWithModel(model);
        // The tag carries the index from the tapped button back to selectItem.
        button->setTag(i);
        button->addTarget(
            this,
            "selectItem:", [this](plat::Control& sender) { selectItem(static_cast<VRNTabBarItem&>(sender)); },
            plat::ControlEvent::TouchUpInside);
        const plat::Point position = getItemPositionWithItemIndex(i, count);
        button->setFrame({position.x, position.y, kItemSize, kItemSize});
        addSubview(button);
        items_.push_back(std::move(button));
    }
    selectdefaultItem(0);
}

plat::Point VRNTabBar::getItemPositionWithItemIndex(long index, long itemCount) const {
    (void)itemCount;  // the gap already accounts for the number of buttons
    // Tab i starts at 30 + i × (gap + 30). With the gap above, tab 3 sits at x 30 + 3 × 76.67 =
    // 260 and ends at 290, 30 points from the edge.
    return {kEndMargin + static_cast<double>(index) * (static_cast<double>(itemDisTance_) + kItemSize),
            kItemTop};
}

void VRNTabBar::selectItem(VRNTabBarItem& button) { selectedItemAtIndex(button.tag()); }

void VRNTabBar::selectdefaultItem(long index) {
    // Exactly one tab shows as selected, also when a later default replaces an earlier one.
    if (index != currentSelectedIndex_) showUnselected(currentSelectedIndex_);
    currentSelectedIndex_ = index;
    // A default makes current and last equal, so no earlier tab is unselected until the next tap.
    lastSelectedIndex_ = index;
    setSelectedItemStatus();
}

void VRNTabBar::selectedItemAtIndex(long index) {
    // A tap on the already selected tab, or an index outside the buttons, changes nothing and
    // tells no one.
    if (index == currentSelectedIndex_ || !isTab(index)) return;
    lastSelectedIndex_ = currentSelectedIndex_;
    currentSelectedIndex_ = index;
    setSelectedItemStatus();
    setLastSelectedItemStatus();
    // The delegate is told only after both buttons are restyled, and only when one is set.
    if (VRNTabBarDelegate* listener = delegate_.get()) {
        listener->selectedItem(*itemArray_[static_cast<std::size_t>(index)]);
    }
}

void VRNTabBar::setSelectedItemStatus() { showSelected(currentSelectedIndex_); }

void VRNTabBar::setLastSelectedItemStatus() { showUnselected(lastSelectedIndex_); }

void VRNTabBar::showSelected(long index) {
    if (!isTab(index)) return;
    VRNTabBarItem& button = *items_[static_cast<std::size_t>(index)];
    const VRNTabBarItemModel& model = *itemArray_[static_cast<std::size_t>(index)];
    button.setTitleColor(kSelectedTitleColor, plat::ControlState::Normal);
    // An empty selected-image name leaves the button's image as it is; only the title color
    // changes.
    if (!model.selectedItemImageName.empty()) {
        button.setImage(plat::Image::imageNamed(model.selectedItemImageName), plat::ControlState::Normal);
    }
}

void VRNTabBar::showUnselected(long index) {
    if (!isTab(index)) return;
    VRNTabBarItem& button = *items_[static_cast<std::size_t>(index)];
    const VRNTabBarItemModel& model = *itemArray_[static_cast<std::size_t>(index)];
    button.setTitleColor(plat::Color::black(), plat::ControlState::Normal);
    // Unselecting restores black titles and, when named, the plain image, undoing what
    // showSelected set.
    if (!model.itemImageName.empty()) {
        button.setImage(plat::Image::imageNamed(model.itemImageName), plat::ControlState::Normal);
    }
}
