#include "shell/SiteDetailTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(SiteDetailTableViewCell)

SiteDetailTableViewCell::SiteDetailTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("title", title_);
    bindOutlet("value", value_);
}
