#pragma once
// The title and bar buttons every feature screen puts on its navigation item, in the app's own look:
// a white title label, a back arrow on the left and, where a screen needs one, a titled button on the
// right. A screen's viewDidLoad, after its base's, puts up its title and back arrow and sets its bar's
// style in one call:
//
//   CustomBarButtonItem::setScreenChrome(*this, "登录", [this] { back(); });
//
// The target is the screen the action belongs to (not owned): the action is skipped once the screen is
// gone and keeps it alive while it runs. The selector text names the action for tests and automation.

#include <functional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Object.h"
#include "platform/ui/ViewController.h"

class CustomBarButtonItem {
  public:
    // Tag of the title label.
    static constexpr long kTitleLabelTag = 99901;

    // A new centred white title label; a second call replaces the first.
    static void setNewTitle(plat::NavigationItem& item, std::string title);
    // A 20 x 20 back arrow with an empty title as the left button.
    static void setBackItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                      std::string selector, plat::Control::Action action);
    // The chrome of every presented or pushed screen: its title, the back arrow sending the screen's
    // "back" action, and bar style 0 on its navigation bar.
    static void setScreenChrome(plat::ViewController& screen, std::string title, std::function<void()> back);
    // A 60 x 20 titled button as the right button.
    static void setRightItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                       std::string selector, plat::Control::Action action, std::string title);
};
