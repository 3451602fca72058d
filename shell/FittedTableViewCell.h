#pragma once
// A table row whose look comes from an interface file laid out for a screen 320 points wide: when it
// wakes from the file its content is widened to the screen's width, since every table spans the screen.

#include "platform/ui/TableViewCell.h"

class FittedTableViewCell : public plat::TableViewCell {
  public:
    using plat::TableViewCell::TableViewCell;

    void awakeFromNib() override;
};
