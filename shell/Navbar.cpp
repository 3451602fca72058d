/*
 * Paints the bar image and reapplies the bar's look on each layout request, adding the status
 * strip only once.
 */
#include "shell/Navbar.h"

#include <memory>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"

PLAT_REGISTER_CLASS(Navbar)

void Navbar::drawRect(const plat::Rect& rect) {
    plat::DrawContext* context = plat::DrawContext::current();
    // Without a draw context or the image nothing is drawn; otherwise the image is stretched to
    // the rect asked for.
    if (!context) return;
    if (auto image = plat::Image::imageNamed("Bund.bundle/images/login_bt.png"))
        context->drawImage(*image, rect);
}

void Navbar::setNeedsLayout() {
    plat::NavigationBar::setNeedsLayout();
    setBarStyle(2);
    // The tag check keeps repeated layouts from stacking strips. The strip takes the bar's width
    // at the time it is first made.
    if (viewWithTag(kStatusStripTag) == nullptr) {
        auto strip = std::make_shared<plat::View>(plat::Rect(0, -40, bounds().width(), 40));
        strip->setBackgroundColor(plat::Color::black());
        strip->setTag(kStatusStripTag);
        addSubview(strip);
    }
    setTranslucent(false);
    setTintColor(plat::Color::clear());
}
