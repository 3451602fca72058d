#pragma once
// The about screen: a scrolling page whose whole content is in its interface file.

#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class AboutViewController : public plat::ViewController {
  public:
    AboutViewController();

    void viewDidLoad() override;
    void back();

    const std::shared_ptr<plat::ScrollView>& scrollview() const { return scrollview_; }

  private:
    std::shared_ptr<plat::ScrollView> scrollview_;
};
