#include "shell/ScreenWidth.h"

#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {
void stretch(plat::View& view, double factor) {
    for (const auto& child : view.subviews()) {
        plat::Rect frame = child->frame();
        child->setFrame({frame.x() * factor, frame.y(), frame.width() * factor, frame.height()});
        bool laysOutItself = dynamic_cast<plat::Control*>(child.get()) != nullptr ||
                             dynamic_cast<plat::ScrollView*>(child.get()) != nullptr;
        if (!laysOutItself) stretch(*child, factor);
    }
}
}  // namespace

void ScreenWidth::fit(plat::View& root) {
    double width = plat::Screen::mainScreen().bounds().width();
    if (width <= 0 || width == kDesignWidth) return;
    stretch(root, width / kDesignWidth);
}
