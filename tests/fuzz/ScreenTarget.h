#pragma once
// A fuzz target over one screen: shown once as the root of its stack (its form filled by the target),
// driven through its own controls for every input, and brought back after a success moved on.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "tests/fuzz/FuzzKit.h"

namespace fuzz {

// The customer the targets log in.
inline constexpr char kCustomer[] = "13800138000";

// Alerts as one text for a report: [first][second].
std::string shown(const std::vector<std::string>& alerts);

template <class Screen>
class ScreenTarget : public Target {
  protected:
    // loggedIn: a customer is logged in before the screen loads.
    explicit ScreenTarget(std::shared_ptr<Screen> screen, bool loggedIn = false)
        : screen_(std::move(screen)) {
        if (loggedIn) World::logIn(kCustomer);
        stack_ = world_.showInStack(screen_);
    }
    void fill(const std::string& outlet, const std::string& text) {
        require(world_.harness().pasteInto(outlet, text), "no field " + outlet);
    }
    // Runs one of the screen's actions, as its button would, without a layout and a search per input.
    void press(void (Screen::*action)(plat::Control&)) { (screen_.get()->*action)(*sender_); }
    // Back to the screen itself when a success pushed another one; the self-closing alerts' timers run out.
    bool popPushed() {
        if (stack_->viewControllers().size() <= 1) return false;
        stack_->popToRootViewControllerAnimated(false);
        world_.harness().advance(2);
        return true;
    }
    void onlyAlert(const std::vector<std::string>& alerts, const std::string& expected) {
        require(alerts.size() == 1 && alerts[0] == expected,
                "expected the alert [" + expected + "], got " + shown(alerts));
    }
    long rowsShown() {
        plat::TableView* table = world_.harness().findTable();
        require(table != nullptr, "the screen shows no list");
        return screen_->numberOfRowsInSection(*table, 0);
    }

    World world_;
    std::shared_ptr<Screen> screen_;
    std::shared_ptr<plat::NavigationController> stack_;
    std::shared_ptr<plat::Button> sender_ = std::make_shared<plat::Button>();
};

}  // namespace fuzz
