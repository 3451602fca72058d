/*
 * Builds the root screen's tab bar and one child screen per tab model, and switches which child's
 * view fills the content area. viewDidLoad hands the chosen index to the setup, which makes the
 * bar, becomes its delegate and creates every screen by class name; only the screen at that index
 * goes into the content area. When the bar reports a tab, selectedItem finds its screen by the
 * model's itemIndex and swaps the views inside the child transition.
 */
#include "shell/VRNTabBarViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kBarHeight = 49;
}  // namespace

VRNTabBarViewController::VRNTabBarViewController(Models itemModels)
    : VRNTabBarViewController(std::move(itemModels), 0) {}

VRNTabBarViewController::VRNTabBarViewController(Models itemModels, long defaultSelectedIndex)
    : plat::ViewController(std::string()),
      defauletSelectedIndex_(defaultSelectedIndex),
      itemsArray_(std::move(itemModels)) {}

VRNTabBarViewController::~VRNTabBarViewController() = default;

plat::View& VRNTabBarViewController::contentView() {
    // Made once, as wide as the screen and 49 points shorter, e.g. 320 x 519 on a 320 x 568
    // screen, and added to the root view.
    if (!contentView_) {
        const plat::Rect screen = plat::Screen::mainScreen().bounds();
        contentView_ =
            std::make_shared<plat::View>(plat::Rect(0, 0, screen.width(), screen.height() - kBarHeight));
        view()->addSubview(contentView_);
    }
    return *contentView_;
}

void VRNTabBarViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    setUpViewsWithDefauletSelectedIndex(defauletSelectedIndex_);
}

void VRNTabBarViewController::setUpViewsWithDefauletSelectedIndex(long index) {
    // With no models there is no bar and no screens; currentViewController_ stays null and every
    // tab lookup gives nullptr.
    if (itemsArray_.empty()) return;

    tabBar_ = VRNTabBar::getVRNTabBarWithItemModels(itemsArray_, index);
    tabBar_->setDelegate(this);
    view()->addSubview(tabBar_);

    for (std::size_t i = 0; i < itemsArray_.size(); ++i) {
        const std::string& className = itemsArray_[i]->controllerName;
        auto screen = plat::ClassRegistry::createAs<plat::ViewController>(className);
        if (!screen) plat::Log::line("VRNTabBarViewController: no screen class named " + className);
        // A null entry is still pushed so tabScreens_ keeps the same indices as itemsArray_; an
        // unknown class only leaves that tab without a screen.
        tabScreens_.push_back(screen);
        if (!screen) continue;
        addChildViewController(screen);
        // An index outside the models' range puts no screen in place, so the content area starts
        // empty and currentViewController_ stays null.
        if (static_cast<long>(i) == index) {
            screen->view()->setFrame(contentView().bounds());
            contentView().addSubview(screen->view());
            currentViewController_ = screen.get();
        }
    }
}

plat::ViewController* VRNTabBarViewController::tabScreen(long index) const {
    if (index < 0 || index >= static_cast<long>(tabScreens_.size())) return nullptr;
    return tabScreens_[static_cast<std::size_t>(index)].get();
}

void VRNTabBarViewController::selectedItem(VRNTabBarItemModel& model) {
    plat::ViewController* next = tabScreen(model.itemIndex);
    // A tab without a screen, or the one already shown, changes nothing.
    if (!next || next == currentViewController_) return;

    // Loading the coming screen's view (and running its viewDidLoad) happens before any appearance call.
    next->view()->setFrame(contentView().bounds());
    plat::ViewController* previous = currentViewController_;
    // previous is null when no screen was shown yet; the leaving view is taken out only if it was
    // ever loaded.
    transitionFromChild(previous, next, false, [&] {
        if (previous && previous->isViewLoaded()) previous->view()->removeFromSuperview();
        contentView().addSubview(next->view());
        currentViewController_ = next;
    });
}

std::vector<std::shared_ptr<plat::ViewController>> VRNTabBarViewController::appearanceChildren() {
    for (const auto& screen : tabScreens_) {
        // Only the screen now shown is listed; with none shown the list is empty.
        if (screen && screen.get() == currentViewController_) return {screen};
    }
    return {};
}
