/*
 * Resolves the targets that commands name. findAll gathers matches depth-first from each root into
 * a visible list and a hidden list, then merges them with duplicates dropped, so callers can take
 * the index'th match. Tab handling is purely structural. currentTab picks the first loaded child
 * screen whose view sits, unhidden, inside the root's view. tabButton searches the root's own
 * view, skipping every child screen's subtree, for a control tagged with the tab index.
 */
#include "platform/automation/AutomationTargets.h"

#include <algorithm>

#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace plat {

namespace {

bool matches(View& view, AutomationTargets::By by, const std::string& key) {
    switch (by) {
        case AutomationTargets::By::Outlet:
            return view.outletName() == key;
        case AutomationTargets::By::Action: {
            auto* control = dynamic_cast<Control*>(&view);
            return control != nullptr && control->hasActionNamed(key);
        }
        case AutomationTargets::By::Text:
            // Compares displayedText directly, not the dotted text that
            // AutomationSnapshot::shownText gives a secure field.
            return view.displayedText() == key;
    }
    return false;
}

void collect(View& view, AutomationTargets::By by, const std::string& key, std::vector<View*>& visible,
             std::vector<View*>& hidden) {
    if (matches(view, by, key)) {
        (view.isVisibleOnScreen() ? visible : hidden).push_back(&view);
        return;
    }
    for (const auto& child : view.subviews()) collect(*child, by, key, visible, hidden);
}

bool isChildScreenView(const View& view, const ViewController& root) {
    const ViewController* owner = view.viewController();
    // A view with no owning screen counts as the root's own.
    return owner != nullptr && owner != &root;
}

void collectTabButtons(View& view, const ViewController& root, long index, Control*& found) {
    // Once a button is found the rest of the walk is cut short, and a child screen's whole subtree
    // is skipped.
    if (found != nullptr || isChildScreenView(view, root)) return;
    if (auto* control = dynamic_cast<Control*>(&view); control != nullptr && control->tag() == index) {
        found = control;
        return;
    }
    for (const auto& child : view.subviews()) collectTabButtons(*child, root, index, found);
}

}  // namespace

std::vector<View*> AutomationTargets::findAll(const std::vector<View*>& roots, By by,
                                              const std::string& key) {
    std::vector<View*> visible;
    std::vector<View*> hidden;
    for (View* root : roots) collect(*root, by, key, visible, hidden);
    std::vector<View*> all;
    for (const auto* list : {&visible, &hidden}) {
        for (View* view : *list) {
            // A view reached from two roots, such as a root lying inside another root's tree,
            // keeps only its first place. The linear search makes this quadratic in the number of
            // matches.
            if (std::find(all.begin(), all.end(), view) == all.end()) all.push_back(view);
        }
    }
    return all;
}

bool AutomationTargets::isTabRoot(const ViewController& root) {
    return dynamic_cast<const NavigationController*>(&root) == nullptr &&
           !root.childViewControllers().empty();
}

std::optional<long> AutomationTargets::currentTab(ViewController& root) {
    if (!isTabRoot(root) || !root.isViewLoaded()) return std::nullopt;
    const auto& children = root.childViewControllers();
    for (std::size_t i = 0; i < children.size(); ++i) {
        ViewController& child = *children[i];
        if (!child.isViewLoaded()) continue;
        const auto& view = child.view();
        // The first child that passes all three checks wins; if none does, there is no current
        // tab.
        if (view->superview() != nullptr && view->isDescendantOfView(root.view().get()) &&
            !view->isHidden()) {
            return static_cast<long>(i);
        }
    }
    return std::nullopt;
}

Control* AutomationTargets::tabButton(ViewController& root, long index) {
    // With 3 child screens, only indices 0 to 2 get a search.
    if (!isTabRoot(root) || index < 0 || index >= static_cast<long>(root.childViewControllers().size())) {
        return nullptr;
    }
    Control* found = nullptr;
    collectTabButtons(*root.view(), root, index, found);
    return found;
}

}  // namespace plat
