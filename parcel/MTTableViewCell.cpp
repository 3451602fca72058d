/*
 * Registers the shortcut cell and ties its picture, title and detail outlets to members, built
 * with kIdentifier.
 */
#include "parcel/MTTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(MTTableViewCell)

MTTableViewCell::MTTableViewCell() : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("pic", pic_);
    bindOutlet("title", title_);
    bindOutlet("detail", detail_);
}
