/*
 * Builds the navigation bar pieces of a screen: a fixed-size white title label, a back button with
 * no title, and a right button with the login background image. setScreenChrome uses the first two
 * to give a screen its title and back button, and sets the bar style when the screen has a stack.
 */
#include "shell/CustomBarButtonItem.h"

#include <memory>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/NavBarButtonItem.h"

void CustomBarButtonItem::setNewTitle(plat::NavigationItem& item, std::string title) {
    // The title label has a fixed size of 180 by 20, whatever the length of the text.
    auto label = std::make_shared<plat::Label>(plat::Rect(0, 0, 180, 20));
    label->setBackgroundColor(plat::Color::clear());
    label->setTag(kTitleLabelTag);
    label->setFont(plat::Font::systemFontOfSize(18));
    label->setTextColor(plat::Color::white());
    label->setTextAlignment(plat::TextAlignment::Center);
    // A title can hold what the customer typed or scanned (a waybill number of any length).
    label->setMinimumFontSize(10);
    label->setText(std::move(title));
    item.setTitleView(std::move(label));
}

void CustomBarButtonItem::setBackItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                                std::string selector, plat::Control::Action action) {
    // The back button has an empty title.
    auto back = NavBarButtonItem::backItemWithTarget(target, std::move(selector), std::move(action), "");
    // The bar item wraps the button made by NavBarButtonItem, not the item itself.
    item.setLeftBarButtonItem(std::make_shared<plat::BarButtonItem>(back->button()));
}

void CustomBarButtonItem::setRightItemWithTarget(plat::NavigationItem& item, const plat::Object* target,
                                                 std::string selector, plat::Control::Action action,
                                                 std::string title) {
    auto right = NavBarButtonItem::defauleItemWithTarget(target, std::move(selector), std::move(action),
                                                         std::move(title));
    // Gives the right button a fixed 60 by 20 frame and the login background image.
    right->button()->setFrame({0, 0, 60, 20});
    right->button()->setBackgroundImage(plat::Image::imageNamed("Bund.bundle/images/login_bt.png"),
                                        plat::ControlState::Normal);
    item.setRightBarButtonItem(std::make_shared<plat::BarButtonItem>(right->button()));
}

void CustomBarButtonItem::setScreenChrome(plat::ViewController& screen, std::string title,
                                          std::function<void()> back) {
    setNewTitle(screen.navigationItem(), std::move(title));
    setBackItemWithTarget(screen.navigationItem(), &screen, "back",
                          [back = std::move(back)](plat::Control&) { back(); });
    // The bar style is set only when the screen is in a navigation stack; the title and the back
    // button are set either way.
    if (auto* stack = screen.navigationController()) stack->navigationBar().setBarStyle(0);
}
