/*
 * At launch, makes a window the size of the main screen and builds one tab model from each row of
 * a fixed table. It sets a tab controller built from those models as the window's root, then gives
 * the window a white background and makes it key and visible. The method returns true.
 */
#include "shell/AppDelegate.h"

#include <memory>
#include <vector>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Screen.h"
#include "shell/VRNTabBarItemModel.h"
#include "shell/VRNTabBarViewController.h"

// Registers the class with the toolkit's class registry.
PLAT_REGISTER_CLASS(AppDelegate)

namespace {
// One tab's four texts, each copied as it stands into a VRNTabBarItemModel.
struct TabRow {
    const char* controllerName;
    const char* itemTitle;
    const char* itemImageName;
    const char* selectedItemImageName;
};

// The order of the rows is the order in which the models are pushed.
constexpr TabRow kTabs[] = {
    {"MTViewController", "首页", "Bund.bundle/images/bottom_btn_homepage_normal.png",
     "Bund.bundle/images/bottom_btn_homepage_pressed.png"},
    {"MyViewController", "我", "Bund.bundle/images/bottom_btn_mine_normal.png",
     "Bund.bundle/images/bottom_btn_mine_pressed.png"},
    {"MorViewController", "更多", "Bund.bundle/images/bottom_btn_more_normal.png",
     "Bund.bundle/images/bottom_btn_more_pressed.png"},
};
}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(plat::Application& application) {
    (void)application;
    window_ = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());

    VRNTabBarViewController::Models models;
    for (const TabRow& row : kTabs) {
        auto model = std::make_shared<VRNTabBarItemModel>();
        model->controllerName = row.controllerName;
        model->itemTitle = row.itemTitle;
        model->itemImageName = row.itemImageName;
        model->selectedItemImageName = row.selectedItemImageName;
        models.push_back(std::move(model));
    }
    window_->setRootViewController(std::make_shared<VRNTabBarViewController>(std::move(models), 0));

    window_->setBackgroundColor(plat::Color::white());
    // Runs last, after the root and the background colour are set.
    window_->makeKeyAndVisible();
    return true;
}
