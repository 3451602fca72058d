#pragma once
// The object an interface file is loaded for: it names its outlet slots and its actions, and the loader
// fills the slots with the views bound to those names and wires the actions by selector text. Every slot
// an owner registers is one its file must fill: the loader refuses a file that leaves one empty, so the
// owner's code may rely on its outlets.
//
//   bindOutlet("nameEdit", nameEdit_);                       // std::shared_ptr<plat::TextField> nameEdit_;
//   bindAction("lgIn:", [this](plat::Control& c) { lgIn(c); });

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace plat {

class View;

class NibOwner {
  public:
    virtual ~NibOwner();

    // Registers a slot; the owner must not move while it is registered (owners are never moved).
    template <class T>
    void bindOutlet(const std::string& name, std::shared_ptr<T>& slot) {
        outlets_[name] = Slot{[&slot](const std::shared_ptr<View>& view) {
                                  auto typed = std::dynamic_pointer_cast<T>(view);
                                  if (!typed && view) return false;
                                  slot = std::move(typed);
                                  return true;
                              },
                              [&slot] { return slot != nullptr; }};
    }
    void bindAction(const std::string& selector, Control::Action action);

    // Loader side: fills the slot named name. False when there is no such slot or the view has the
    // wrong class.
    bool setOutlet(const std::string& name, const std::shared_ptr<View>& view);
    bool hasOutlet(const std::string& name) const { return outlets_.count(name) != 0; }
    // The action registered for the selector, or nullptr.
    const Control::Action* actionNamed(const std::string& selector) const;
    std::vector<std::string> outletNames() const;
    // The registered slots that hold no view, by name.
    std::vector<std::string> emptyOutlets() const;

  private:
    struct Slot {
        std::function<bool(const std::shared_ptr<View>&)> set;
        std::function<bool()> filled;
    };
    std::map<std::string, Slot> outlets_;
    std::map<std::string, Control::Action> actions_;
};

}  // namespace plat
