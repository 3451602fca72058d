#include "account/AboutViewController.h"

#include <cmath>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(AboutViewController)

AboutViewController::AboutViewController() { bindOutlet("scrollview", scrollview_); }

void AboutViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "关于鹭程", [this] { back(); });
    plat::Rect screen = plat::Screen::mainScreen().bounds();
    scrollview_->setFrame({0, 0, std::trunc(screen.width()), std::trunc(screen.height())});
    scrollview_->setBackgroundColor(plat::Color::white());
    plat::Rect frame = scrollview_->frame();
    scrollview_->setContentSize({frame.width(), 2 * frame.height()});
}

void AboutViewController::back() { dismissViewControllerAnimated(true); }
