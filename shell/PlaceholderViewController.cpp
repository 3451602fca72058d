#include "shell/PlaceholderViewController.h"

#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"

PlaceholderViewController::PlaceholderViewController(std::string featureTitle)
    : CurViewController(std::string()), featureTitle_(std::move(featureTitle)) {}

void PlaceholderViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::white());
    CustomBarButtonItem::setScreenChrome(*this, featureTitle_, [this] { back(); });
}

void PlaceholderViewController::back() {
    auto* stack = navigationController();
    // With no navigation stack, or only this screen on it, popping has nothing to return to, so
    // the presented stack is dismissed instead.
    if (stack != nullptr && stack->viewControllers().size() > 1) {
        stack->popViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }
}
