#pragma once
// The row of the detail lists (service site, order, profile). Its look comes from the interface file named
// after the class; fill() shows one line of a detail. The reuse identifier is the class name. The value
// takes the row's whole height, whatever height the list gives its rows, so that a long value shows
// whole (see Label::minimumFontSize); the title stays in the middle of the row.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class SiteDetailTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "SiteDetailTableViewCell";

    SiteDetailTableViewCell();

    void fill(const std::string& title, const std::string& value);
    void layoutSubviews() override;

    const std::shared_ptr<plat::Label>& title() const { return title_; }
    const std::shared_ptr<plat::Label>& value() const { return value_; }

  private:
    std::shared_ptr<plat::Label> title_;
    std::shared_ptr<plat::Label> value_;
};
