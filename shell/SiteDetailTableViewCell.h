#pragma once
// The row of the detail lists (service site, order, profile). Its look comes from the interface file named
// after the class; the screen fills the two outlets. The reuse identifier is the class name.

#include <memory>

#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class SiteDetailTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "SiteDetailTableViewCell";

    SiteDetailTableViewCell();

    const std::shared_ptr<plat::Label>& title() const { return title_; }
    const std::shared_ptr<plat::Label>& value() const { return value_; }

  private:
    std::shared_ptr<plat::Label> title_;
    std::shared_ptr<plat::Label> value_;
};
