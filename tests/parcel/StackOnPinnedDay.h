#pragma once
// A screen tested on the stack it is opened on: a presented navigation stack over a plain tab screen,
// in a harness whose clock starts on 2015-03-05 10:00 in Shanghai (the device's zone for the test).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "shell/ConViewController.h"
#include "shell/Navbar.h"
#include "tests/support/ScopedHooks.h"

class StackOnPinnedDay : public ::testing::Test {
  protected:
    static plat::headless::Harness::Options options() {
        plat::headless::Harness::Options o;
        o.resources = QELK_BIN_DIR;
        o.startTime = 1'425'520'800;
        return o;
    }

    // Presents a new stack with the screen as its root.
    void present(std::shared_ptr<plat::ViewController> root) {
        auto tab = std::make_shared<ConViewController>(std::string());
        harness_.show(tab);
        stack_ = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack_->setViewControllers({std::move(root)});
        tab->presentViewController(stack_, true);
        harness_.layout();
    }

    ScopedTimeZone zone_{"Asia/Shanghai"};
    plat::headless::Harness harness_{options()};
    std::shared_ptr<plat::NavigationController> stack_;
};
