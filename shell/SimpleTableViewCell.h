#pragma once
// The row of the waybill history and the service-site search results. Its look comes from the interface file
// named after the class; the screen fills the two outlets. The reuse identifier is the class name. A row
// whose time is left empty (a site) gives the name the row's whole height, so that a long name shows whole
// in more lines (see Label::minimumFontSize).

#include <memory>

#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class SimpleTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "SimpleTableViewCell";

    SimpleTableViewCell();

    void awakeFromNib() override;
    void layoutSubviews() override;

    const std::shared_ptr<plat::Label>& name() const { return name_; }
    const std::shared_ptr<plat::Label>& time() const { return time_; }

  private:
    std::shared_ptr<plat::Label> name_;
    std::shared_ptr<plat::Label> time_;
    // The name's place above the time, as the interface file lays it out.
    plat::Rect nameFrame_;
};
