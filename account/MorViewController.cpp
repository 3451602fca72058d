#include "account/MorViewController.h"

#include <memory>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"

PLAT_REGISTER_CLASS(MorViewController)

void MorViewController::viewDidLoad() {
    ConViewController::viewDidLoad();
    auto label = std::make_shared<plat::Label>(plat::Rect(0, 40, view()->bounds().width(), 30));
    label->setTextAlignment(plat::TextAlignment::Center);
    label->setText("更多");
    view()->addSubview(label);
}
