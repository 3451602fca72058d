#include "parcel/AddressTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(AddressTableViewCell)

AddressTableViewCell::AddressTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("name", name_);
    bindOutlet("tel", tel_);
    bindOutlet("address", address_);
    bindOutlet("mr", mr_);
    bindOutlet("status", status_);
}
