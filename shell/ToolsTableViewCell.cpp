#include "shell/ToolsTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(ToolsTableViewCell)

ToolsTableViewCell::ToolsTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("name", name_);
    bindOutlet("imageName", imageName_);
}
