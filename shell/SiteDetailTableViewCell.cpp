/*
 * A detail row with title and value labels bound from its interface file. fill sets both texts.
 * Each layout stretches the value over the row's height and centers the title vertically, keeping
 * both labels' horizontal places.
 */
#include "shell/SiteDetailTableViewCell.h"

#include <algorithm>

#include "platform/ui/ClassRegistry.h"

PLAT_REGISTER_CLASS(SiteDetailTableViewCell)

SiteDetailTableViewCell::SiteDetailTableViewCell()
    : FittedTableViewCell(plat::TableViewCellStyle::Default, kIdentifier) {
    bindOutlet("title", title_);
    bindOutlet("value", value_);
}

void SiteDetailTableViewCell::fill(const std::string& title, const std::string& value) {
    // The outlets are used without a check here, so the cell must come from its interface file
    // before fill is called.
    title_->setText(title);
    value_->setText(value);
}

void SiteDetailTableViewCell::layoutSubviews() {
    FittedTableViewCell::layoutSubviews();
    // Room above and below the value, as the interface file leaves it.
    constexpr double kInset = 2;
    const double height = contentView().bounds().height();
    if (value_) {
        const plat::Rect v = value_->frame();
        // In a 50-point row the value takes y 2 and height 46, and a title 20 high sits at y 15.
        value_->setFrame({v.x(), kInset, v.width(), std::max(0.0, height - 2 * kInset)});
    }
    if (title_) {
        const plat::Rect t = title_->frame();
        title_->setFrame({t.x(), (height - t.height()) / 2, t.width(), t.height()});
    }
}
