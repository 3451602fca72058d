/*
 * Binds the cell's two outlets, then loads the "Cell" interface that fills them.
 */
#include "shell/Cell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(Cell)

Cell::Cell() : Cell(plat::Rect{}) {}

Cell::Cell(const plat::Rect& frame) : UIGridViewCell(frame) {
    bindOutlet("thumbnail", thumbnail_);
    bindOutlet("label", label_);
    loadContent("Cell");
}
