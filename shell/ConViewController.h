#pragma once
// Base of the three tab screens: gives them their light grey background, and opens the screens they lead
// to each in a stack of its own.

#include <memory>

#include "platform/ui/ViewController.h"

class ConViewController : public plat::ViewController {
  public:
    using plat::ViewController::ViewController;

    // The tab screens run it first in their own.
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(plat::InterfaceOrientation orientation) override;

  protected:
    // Presents the screen over the tabs in a new stack under the app's navigation bar.
    void presentInStack(std::shared_ptr<plat::ViewController> screen);
};
