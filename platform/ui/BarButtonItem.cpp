/*
 * Holds either a caller's view or the parts of a system Button: title, selector, action and a weak
 * target. That button is built on the first view() call and cached. Title and enabled changes
 * reach the built button once it exists. The action runs only while the given target, if any, is
 * alive.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace plat {

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

BarButtonItem::BarButtonItem(std::string title, const Object* target, std::string selector,
                             Control::Action action)
    : title_(std::move(title)), selector_(std::move(selector)), action_(std::move(action)) {
    if (target) {
        // The target is held weakly. If no shared_ptr owns it, the weak pointer is expired and
        // hasTarget_ stays false, so the action then runs with no check.
        target_ = const_cast<Object*>(target)->weak_from_this();
        hasTarget_ = !target_.expired();
    }
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    // Only the made button is updated; before the first view() call the title is simply used when
    // the button is built.
    if (auto* button = dynamic_cast<Button*>(madeView_.get())) {
        button->setTitle(title_, ControlState::Normal);
        button->sizeToFit();
    }
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Calling view() here builds the title button if needed; a custom view changes only when it is
    // a Control.
    if (auto* control = dynamic_cast<Control*>(view().get())) control->setEnabled(enabled);
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView_) return customView_;
    if (!madeView_) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(title_, ControlState::Normal);
        button->sizeToFit();
        button->setEnabled(enabled_);
        // Copies go into the handler so it does not refer to the item, which may be destroyed
        // while the button lives.
        auto target = target_;
        bool hasTarget = hasTarget_;
        auto action = action_;
        button->addAction(
            selector_,
            [target, hasTarget, action](Control& sender) {
                std::shared_ptr<Object> keep;
                // A tap after the target is gone is dropped; keep holds the target for the
                // action's duration.
                if (hasTarget && !(keep = target.lock())) return;
                if (action) action(sender);
            },
            ControlEvent::TouchUpInside);
        madeView_ = button;
    }
    return madeView_;
}

}  // namespace plat
