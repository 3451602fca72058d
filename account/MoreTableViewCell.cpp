/*
 * Builds the more-tab row in the Default style under its reuse identifier and binds its four
 * outlets by their interface names.
 */
#include "account/MoreTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(MoreTableViewCell)

MoreTableViewCell::MoreTableViewCell() : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("ImageName", imageName_);
    bindOutlet("Name", name_);
    bindOutlet("New", new_);
    bindOutlet("Version", version_);
}
