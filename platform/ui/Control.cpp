/*
 * Implements a control's enabled, highlighted and selected flags, its list of selector-tagged
 * actions, and the touch tracking that turns touches into control events. Touches arrive as
 * touchesBegan, touchesMoved, then touchesEnded or touchesCancelled, and tracking_ gates the later
 * calls. simulateTap() drives the same events without touches. Each event ends in
 * sendActionsForControlEvents(), which runs the matching actions from a copy of the list.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/NibAttributes.h"

namespace plat {

void Control::setEnabled(bool enabled) { enabled_ = enabled; }
void Control::setHighlighted(bool highlighted) { highlighted_ = highlighted; }
void Control::setSelected(bool selected) { selected_ = selected; }

ControlState Control::state() const {
    // Normal is 0, so an enabled, unhighlighted, unselected control is Normal. Highlighted plus
    // disabled gives bits 0b011.
    auto bits = static_cast<std::uint32_t>(ControlState::Normal);
    if (highlighted_) bits |= static_cast<std::uint32_t>(ControlState::Highlighted);
    if (!enabled_) bits |= static_cast<std::uint32_t>(ControlState::Disabled);
    if (selected_) bits |= static_cast<std::uint32_t>(ControlState::Selected);
    return static_cast<ControlState>(bits);
}

void Control::addTarget(const Object* target, std::string selector, Action action, ControlEvent events) {
    // If the target is not held by a shared_ptr, its weak_ptr is empty and hasTarget stays false,
    // so the action runs as if no target was given. The const_cast yields a weak_ptr to non-const
    // Object, the type the field stores.
    Target t{std::move(selector), std::move(action), events, {}, false};
    if (target) {
        t.target = const_cast<Object*>(target)->weak_from_this();
        t.hasTarget = !t.target.expired();
    }
    targets_.push_back(std::move(t));
}

void Control::removeTarget(const std::string& selector, ControlEvent events) {
    auto mask = static_cast<std::uint32_t>(events);
    for (auto& t : targets_) {
        // An empty selector matches every action.
        if (!selector.empty() && t.selector != selector) continue;
        // Only the given bits are cleared. An action on TouchDown|TouchUpInside that loses
        // TouchDown still fires on TouchUpInside, and entries left with no bits are dropped below.
        t.events = static_cast<ControlEvent>(static_cast<std::uint32_t>(t.events) & ~mask);
    }
    std::erase_if(targets_, [](const Target& t) { return static_cast<std::uint32_t>(t.events) == 0; });
}

std::vector<std::string> Control::actionsForControlEvent(ControlEvent event) const {
    std::vector<std::string> out;
    // The event may be a combination; any shared bit counts.
    for (auto& t : targets_)
        if (hasEvent(t.events, event)) out.push_back(t.selector);
    return out;
}

bool Control::hasActionNamed(const std::string& selector) const {
    return std::any_of(targets_.begin(), targets_.end(),
                       [&](const Target& t) { return t.selector == selector; });
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // Holds the control alive through the loop if an action releases its last owner. The lock is
    // empty when the control is not held by a shared_ptr.
    auto self = weak_from_this().lock();  // an action may remove this control from its screen
    // Because the loop walks a copy, actions added or removed during a send take effect from the
    // next send.
    auto targets = targets_;              // ... or change the actions
    for (auto& t : targets) {
        if (!hasEvent(t.events, events) || !t.action) continue;
        std::shared_ptr<Object> keep;
        if (t.hasTarget) {
            keep = t.target.lock();
            // A target that has gone skips its action. Otherwise keep holds the target alive while
            // its action runs.
            if (!keep) continue;
        }
        t.action(*this);
    }
}

bool Control::simulateTap() {
    // A control whose view has user interaction turned off also refuses the tap.
    if (!enabled_ || !isUserInteractionEnabled()) return false;
    auto self = weak_from_this().lock();
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    setHighlighted(false);
    // Unlike touchesEnded, no position is checked here; the tap always counts as inside.
    didTapInside();
    return true;
}

void Control::didTapInside() { sendActionsForControlEvents(ControlEvent::TouchUpInside); }

void Control::touchesBegan(const Touch&) {
    // A disabled control does not start tracking, so the later touch calls for this touch do
    // nothing.
    if (!enabled_) return;
    tracking_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& touch) {
    if (!tracking_) return;
    bool inside = pointInside(touch.locationInView(*this));
    // The highlight follows the finger as it leaves and re-enters the bounds.
    if (inside != isHighlighted()) setHighlighted(inside);
}

void Control::touchesEnded(const Touch& touch) {
    if (!tracking_) return;
    auto self = weak_from_this().lock();
    // Tracking is cleared before any action runs.
    tracking_ = false;
    bool inside = pointInside(touch.locationInView(*this));
    setHighlighted(false);
    // Only the final touch position decides inside or outside.
    if (inside)
        didTapInside();
    else
        sendActionsForControlEvents(ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
    if (!tracking_) return;
    tracking_ = false;
    // A cancelled touch sends no event.
    setHighlighted(false);
}

void Control::applyNibAttributes(const NibAttributes& a) {
    // Base attributes apply first; keys missing from the attributes leave the current state
    // unchanged.
    View::applyNibAttributes(a);
    if (auto b = a.boolean("enabled")) setEnabled(*b);
    if (auto b = a.boolean("selected")) setSelected(*b);
    if (auto b = a.boolean("highlighted")) setHighlighted(*b);
}

}  // namespace plat
