#pragma once
// The title and bar buttons every feature screen puts on its navigation item, in the app's own look:
// a white title label, a back arrow on the left and, where a screen needs one, a titled button on the
// right. A screen's viewDidLoad, after its base's:
//
//   CustomBarButtonItem::setNewTitle(navigationItem(), "登录");
//   CustomBarButtonItem::setBackItemWithTarget(navigationItem(), this, "back",
//                                              [this](plat::Control&) { back(); });
//
// The target is the screen the action belongs to (not owned): the action is skipped once the screen is
// gone and keeps it alive while it runs. The selector text names the action for tests and automation.

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Object.h"

class CustomBarButtonItem {
  public:
    // Tag of the title label.
    static constexpr long kTitleLabelTag = 99901;

    // A new centred white title label; a second call replaces the first.
    static void setNewTitle(plat::NavigationItem& item, std::string title);
    // A 20 x 20 back arrow with an empty title as the left button.
    static void setBackItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                      std::string selector, plat::Control::Action action);
    // A 60 x 20 titled button as the right button.
    static void setRightItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                       std::string selector, plat::Control::Action action, std::string title);
};
