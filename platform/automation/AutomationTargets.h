#pragma once
// Finds what a command names: every view with an outlet, action or text (for "index" among several),
// and the tab buttons of a tab root. A tab root is recognised without knowing its class: a root screen
// that is no navigation stack and holds child screens; its tab buttons are the controls of its own
// view (outside the child screens' views) tagged with the tab's index.

#include <optional>
#include <string>
#include <vector>

namespace plat {

class Control;
class View;
class ViewController;

class AutomationTargets {
  public:
    enum class By { Outlet, Action, Text };

    // Matches in the trees of the roots, in the order the screen harness looks for its first match:
    // depth-first, root by root, visible ones before hidden ones; each view once. A match's own
    // subviews are not searched: a button's title label is the button.
    static std::vector<View*> findAll(const std::vector<View*>& roots, By by, const std::string& key);

    static bool isTabRoot(const ViewController& root);
    // The tab whose screen is shown in the root's view now.
    static std::optional<long> currentTab(ViewController& root);
    static Control* tabButton(ViewController& root, long index);
};

}  // namespace plat
