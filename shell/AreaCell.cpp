/*
 * Binds the cell's two outlets, loads the "AreaCell" interface that fills them, then gives the
 * thumbnail a rounded light-grey one-point border.
 */
#include "shell/AreaCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(AreaCell)

AreaCell::AreaCell() : AreaCell(plat::Rect{}) {}

AreaCell::AreaCell(const plat::Rect& frame) : UIGridViewCell(frame) {
    bindOutlet("thumbnail", thumbnail_);
    bindOutlet("label", label_);
    loadContent("AreaCell");
    plat::Layer& frameLayer = thumbnail_->layer();
    frameLayer.setCornerRadius(4);
    // Clips the image to the rounded corners.
    frameLayer.setMasksToBounds(true);
    frameLayer.setBorderColor(plat::Color::lightGray());
    frameLayer.setBorderWidth(1);
}
