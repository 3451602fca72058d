/*
 * Base set-up runs first, then ScreenWidth::fitRow resizes the content view.
 */
#include "shell/FittedTableViewCell.h"

#include "shell/ScreenWidth.h"

void FittedTableViewCell::awakeFromNib() {
    plat::TableViewCell::awakeFromNib();
    ScreenWidth::fitRow(contentView());
}
