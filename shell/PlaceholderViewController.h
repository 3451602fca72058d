#pragma once
// Stands in for a feature screen that the app does not have yet: the feature's title on the bar and a
// back button, so every menu row already leads where it will lead.

#include <string>

#include "shell/CurViewController.h"

class PlaceholderViewController : public CurViewController {
  public:
    explicit PlaceholderViewController(std::string featureTitle);

    void viewDidLoad() override;
    // Pops the screen when it was pushed over another one, else closes its presented stack.
    void back();

    const std::string& featureTitle() const { return featureTitle_; }

  private:
    std::string featureTitle_;
};
