#pragma once
// A small app the driver tests run: a tab root of two tabs. The first tab holds a form (a name field
// that refuses digits, a secure field, a button that shows an alert, two buttons with the same title,
// a button that shows a self-closing alert, a hidden button) and a table whose rows open a presented
// navigation stack.

#include <memory>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

namespace demo {

class DemoAppDelegate : public plat::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(plat::Application& app) override;

  private:
    std::shared_ptr<plat::Window> window_;
};

}  // namespace demo
