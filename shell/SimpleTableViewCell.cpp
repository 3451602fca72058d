/*
 * A table row with name and time labels bound from its interface file. It remembers the name's
 * frame as loaded; on each layout it restores that frame when a time is shown, or stretches the
 * name over the row's height otherwise.
 */
#include "shell/SimpleTableViewCell.h"

#include <algorithm>

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(SimpleTableViewCell)

SimpleTableViewCell::SimpleTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("name", name_);
    bindOutlet("time", time_);
}

void SimpleTableViewCell::awakeFromNib() {
    FittedTableViewCell::awakeFromNib();
    // Captured once after loading, before any layout changes it, so the original place can be
    // restored when a reused row shows a time again.
    if (name_) nameFrame_ = name_->frame();
}

void SimpleTableViewCell::layoutSubviews() {
    FittedTableViewCell::layoutSubviews();
    if (!name_) return;
    if (time_ && !time_->text().empty()) {
        name_->setFrame(nameFrame_);
        return;
    }
    // Room above and below the name, as the interface file leaves above it.
    constexpr double kInset = 4;
    const double height = contentView().bounds().height();
    // In a 44-point row with no time, the name gets y 4 and height 36; a row under 8 points gives
    // height 0.
    name_->setFrame({nameFrame_.x(), kInset, nameFrame_.width(), std::max(0.0, height - 2 * kInset)});
}
