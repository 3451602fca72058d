/*
 * Shows the about screen. Loading fits the view to the screen width, sets the title and a back
 * button that dismisses the screen, and prepares the bound scroll view for keyboard lifts.
 */
#include "account/AboutViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(AboutViewController)

AboutViewController::AboutViewController() { bindOutlet("scrollview", scrollview_); }

void AboutViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "关于鹭程", [this] { back(); });
    KeyboardLift::prepare(*scrollview_);
}

void AboutViewController::back() { dismissViewControllerAnimated(true); }
