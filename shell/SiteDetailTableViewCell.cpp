#include "shell/SiteDetailTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(SiteDetailTableViewCell)

SiteDetailTableViewCell::SiteDetailTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("title", title_);
    bindOutlet("value", value_);
}

void SiteDetailTableViewCell::fill(const std::string& title, const std::string& value) {
    title_->setText(title);
    value_->setText(value);
}
