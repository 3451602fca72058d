#pragma once
// The "更多" tab screen. For now it shows only its title.

#include "shell/ConViewController.h"

class MorViewController : public ConViewController {
  public:
    void viewDidLoad() override;
};
