/*
 * A table row that never shows a selection and takes touches, so taps reach the grid cells inside
 * it.
 */
#include "shell/UIGridViewRow.h"

UIGridViewRow::UIGridViewRow(plat::TableViewCellStyle, std::string reuseIdentifier)
    : plat::TableViewCell(plat::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    setUserInteractionEnabled(true);
}
