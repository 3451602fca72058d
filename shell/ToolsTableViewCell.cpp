/*
 * A menu row bound from its interface file to an icon view and a name label. fill loads the icon
 * by resource name and sets the name text.
 */
#include "shell/ToolsTableViewCell.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"

PLAT_REGISTER_CLASS(ToolsTableViewCell)

ToolsTableViewCell::ToolsTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("name", name_);
    bindOutlet("imageName", imageName_);
}

void ToolsTableViewCell::fill(const std::string& imageName, const std::string& name) {
    imageName_->setImage(plat::Image::imageNamed(imageName));
    name_->setText(name);
}
