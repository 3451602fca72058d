#pragma once
// A view that sends actions when the user acts on it. Every action is stored with its selector text
// ("lgIn:") so interface files can wire it by name and tests can find a control by the action it sends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

// Event bits; an action may listen to several.
enum class ControlEvent : std::uint32_t {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasEvent(ControlEvent set, ControlEvent e) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(e)) != 0;
}

// State bits for per-state attributes (titles, images, colours).
enum class ControlState : std::uint32_t {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    struct Target {
        std::string selector;
        Action action;
        ControlEvent events;
        // When set, the action is skipped once the target is gone, and the target is kept alive while
        // its action runs (an action may close its own screen).
        std::weak_ptr<Object> target;
        bool hasTarget = false;
    };

    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    // Normal, or the combination of Highlighted / Disabled / Selected that applies.
    ControlState state() const;

    // Adds an action for the events. target (optional) is the object the action belongs to.
    void addTarget(const Object* target, std::string selector, Action action, ControlEvent events);
    void addAction(std::string selector, Action action, ControlEvent events) {
        addTarget(nullptr, std::move(selector), std::move(action), events);
    }
    // Removes the actions with that selector for the events ("" = every selector).
    void removeTarget(const std::string& selector, ControlEvent events);
    const std::vector<Target>& targets() const { return targets_; }
    // Selectors listening to the event, in the order they were added.
    std::vector<std::string> actionsForControlEvent(ControlEvent event) const;
    bool hasActionNamed(const std::string& selector) const;

    // Runs every action listening to any of the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvent events);

    // A complete tap as the user makes it: highlight, then touch-up-inside (subclasses may react
    // differently, e.g. a switch flips). Returns false and does nothing when the control is disabled.
    virtual bool simulateTap();

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void applyNibAttributes(const NibAttributes& attributes) override;

  protected:
    // What a finished tap inside the control does; the base sends touch-up-inside.
    virtual void didTapInside();

  private:
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    std::vector<Target> targets_;
};

}  // namespace plat
