/*
 * Binds the cell's five labels to the interface file's outlets, and on each layout stretches the
 * address label down to the content view's bottom, less an inset.
 */
#include "parcel/AddressTableViewCell.h"

#include <algorithm>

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

void AddressTableViewCell::layoutSubviews() {
    FittedTableViewCell::layoutSubviews();
    if (!address_) return;
    // The interface file leaves 2 points below the address in its 70-point row.
    constexpr double kInset = 2;
    const plat::Rect frame = address_->frame();
    const double height = contentView().bounds().height();
    // In a 70-point row with the label at y 30, the height becomes 70 − 2 − 30 = 38. The max with
    // 0 keeps a short row from giving a negative height.
    address_->setFrame({frame.x(), frame.y(), frame.width(), std::max(0.0, height - kInset - frame.y())});
}
