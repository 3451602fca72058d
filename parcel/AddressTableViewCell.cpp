#include "parcel/AddressTableViewCell.h"

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(AddressTableViewCell)

AddressTableViewCell::AddressTableViewCell()
    : plat::TableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("name", name_);
    bindOutlet("tel", tel_);
    bindOutlet("address", address_);
    bindOutlet("mr", mr_);
    bindOutlet("status", status_);
}
