#pragma once
// The application's delegate: at launch it makes the window and puts the tab root in it. Its other
// application callbacks keep the toolkit's defaults, which do nothing.

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

class AppDelegate : public plat::ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(plat::Application& application) override;

    const std::shared_ptr<plat::Window>& window() const { return window_; }

  private:
    std::shared_ptr<plat::Window> window_;
};
