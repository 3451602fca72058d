#pragma once
// The profile menu: shows the stored name and e-mail address, read again each time it comes into view,
// and opens the screens that change them.

#include <memory>

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "shell/CurViewController.h"

class MaterialViewController : public CurViewController {
  public:
    MaterialViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void getDatas();
    void nameClick(plat::Control& sender);
    void emailClick(plat::Control& sender);
    void back();

  private:
    std::shared_ptr<plat::TextField> name_;
    std::shared_ptr<plat::TextField> email_;
};
