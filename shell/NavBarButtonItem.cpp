/*
 * Wraps one custom button. The constructor gives it the font, the title colours and a 20 x 20
 * frame, and each setter stores its value on the item and pushes it to the button. The content
 * insets follow the item type and are reapplied after every change of type or title. The factories
 * build an item in a fixed order: type, then title, then target.
 */
#include "shell/NavBarButtonItem.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace {
// The title is set for each of these states so the button keeps it while pressed or selected.
constexpr plat::ControlState kTitleStates[] = {plat::ControlState::Normal, plat::ControlState::Highlighted,
                                               plat::ControlState::Selected};
}  // namespace

NavBarButtonItem::NavBarButtonItem(int type)
    : button_(plat::Button::buttonWithType(plat::ButtonType::Custom)) {
    setItemType(type);
    button_->titleLabel().setFont(plat::Font::systemFontOfSize(12));
    button_->setTitleColor(plat::Color::white(), plat::ControlState::Normal);
    // Pressed and selected titles use a dimmer white than the normal one.
    button_->setTitleColor(plat::Color::white(0.7, 1.0), plat::ControlState::Highlighted);
    button_->setTitleColor(plat::Color::white(0.7, 1.0), plat::ControlState::Selected);
    button_->setFrame({0, 0, 20, 20});
}

void NavBarButtonItem::setItemType(int type) {
    itemType_ = type;
    // The background image is the same for every type; only the insets differ.
    button_->setBackgroundImage(plat::Image::imageNamed("Bund.bundle/images/rs.png"),
                                plat::ControlState::Normal);
    titleOffsetWithType();
}

void NavBarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    for (plat::ControlState state : kTitleStates) button_->setTitle(title_, state);
    titleOffsetWithType();
}

void NavBarButtonItem::setTarget(const plat::Object* target, std::string selector,
                                 plat::Control::Action withAction) {
    button_->addTarget(target, std::move(selector), std::move(withAction), plat::ControlEvent::TouchUpInside);
}

void NavBarButtonItem::titleOffsetWithType() {
    // Back items get a 5-point left inset. A type other than 0 or 1 keeps whatever insets the
    // button already has.
    switch (itemType_) {
        case kDefaultItem:
            button_->setContentEdgeInsets({0, 0, 0, 0});
            break;
        case kBackItem:
            button_->setContentEdgeInsets({0, 5, 0, 0});
            break;
        default:
            break;
    }
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::itemWithType(int type, const plat::Object* target,
                                                                 std::string selector,
                                                                 plat::Control::Action action,
                                                                 std::string title) {
    // Each factory call returns a new item; nothing is cached or shared between calls.
    auto item = std::make_shared<NavBarButtonItem>(type);
    item->setTitle(std::move(title));
    item->setTarget(target, std::move(selector), std::move(action));
    return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::defauleItemWithTarget(const plat::Object* target,
                                                                          std::string selector,
                                                                          plat::Control::Action action,
                                                                          std::string title) {
    return itemWithType(kDefaultItem, target, std::move(selector), std::move(action), std::move(title));
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::backItemWithTarget(const plat::Object* target,
                                                                       std::string selector,
                                                                       plat::Control::Action action,
                                                                       std::string title) {
    return itemWithType(kBackItem, target, std::move(selector), std::move(action), std::move(title));
}
