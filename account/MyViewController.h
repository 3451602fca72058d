#pragma once
// The "我" tab screen. For now it shows only its title.

#include "shell/ConViewController.h"

class MyViewController : public ConViewController {
  public:
    void viewDidLoad() override;
};
