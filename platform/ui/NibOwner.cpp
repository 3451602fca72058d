/*
 * Stores an owner's outlet slots and actions by name, for the loader to fill and look up.
 */
#include "platform/ui/NibOwner.h"

namespace plat {

NibOwner::~NibOwner() = default;

// Binding the same selector again replaces the earlier action.
void NibOwner::bindAction(const std::string& selector, Control::Action action) {
    actions_[selector] = std::move(action);
}

// A non-null view of the wrong class leaves the slot unchanged and answers false. A null view
// clears the slot and answers true.
bool NibOwner::setOutlet(const std::string& name, const std::shared_ptr<View>& view) {
    auto it = outlets_.find(name);
    if (it == outlets_.end()) return false;
    return it->second.set(view);
}

// The pointer points into actions_ and stays valid until that selector is bound again.
const Control::Action* NibOwner::actionNamed(const std::string& selector) const {
    auto it = actions_.find(selector);
    return it == actions_.end() ? nullptr : &it->second;
}

// Names come in sorted order, as std::map keeps them.
std::vector<std::string> NibOwner::outletNames() const {
    std::vector<std::string> out;
    for (auto& [name, slot] : outlets_) out.push_back(name);
    return out;
}

std::vector<std::string> NibOwner::emptyOutlets() const {
    std::vector<std::string> out;
    for (auto& [name, slot] : outlets_)
        if (!slot.filled()) out.push_back(name);
    return out;
}

}  // namespace plat
