#include "parcel/MTViewController.h"

#include <memory>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"

PLAT_REGISTER_CLASS(MTViewController)

void MTViewController::viewDidLoad() {
    ConViewController::viewDidLoad();
    auto label = std::make_shared<plat::Label>(plat::Rect(0, 40, view()->bounds().width(), 30));
    label->setTextAlignment(plat::TextAlignment::Center);
    label->setText("首页");
    view()->addSubview(label);
}
