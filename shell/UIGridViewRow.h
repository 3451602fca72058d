#pragma once
// The table row that carries one grid row: its content view holds the row's grid cells in column order.
// It never shows a selection.

#include <string>

#include "platform/ui/TableViewCell.h"

class UIGridViewRow : public plat::TableViewCell {
  public:
    static constexpr char kIdentifier[] = "UIGridViewRow";

    // The style asked for is ignored: a grid row has no standard labels to lay out.
    UIGridViewRow(plat::TableViewCellStyle style, std::string reuseIdentifier);
};
