#pragma once
// Base of the three tab screens: gives them their light grey background.

#include "platform/ui/ViewController.h"

class ConViewController : public plat::ViewController {
  public:
    using plat::ViewController::ViewController;

    // The tab screens run it first in their own.
    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(plat::InterfaceOrientation orientation) override;
};
