#pragma once
// The "首页" tab screen. For now it shows only its title.

#include "shell/ConViewController.h"

class MTViewController : public ConViewController {
  public:
    void viewDidLoad() override;
};
