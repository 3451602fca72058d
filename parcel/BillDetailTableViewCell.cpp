/*
 * Binds the cell's two labels and two images to the outlets of the interface file of the same
 * name.
 */
#include "parcel/BillDetailTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(BillDetailTableViewCell)

BillDetailTableViewCell::BillDetailTableViewCell() {
    bindOutlet("detail", detail_);
    bindOutlet("time", time_);
    bindOutlet("top", top_);
    bindOutlet("circle", circle_);
}
