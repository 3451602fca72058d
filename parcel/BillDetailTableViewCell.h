#pragma once
// One event of the waybill trace: its text and time beside a dot on a vertical line. Its look comes
// from the interface file named after the class, which is also its reuse identifier.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class BillDetailTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "BillDetailTableViewCell";

    BillDetailTableViewCell();

    const std::shared_ptr<plat::Label>& detail() const { return detail_; }
    const std::shared_ptr<plat::Label>& time() const { return time_; }
    // The piece of the line above the event's dot.
    const std::shared_ptr<plat::ImageView>& top() const { return top_; }
    const std::shared_ptr<plat::ImageView>& circle() const { return circle_; }

  private:
    std::shared_ptr<plat::Label> detail_;
    std::shared_ptr<plat::Label> time_;
    std::shared_ptr<plat::ImageView> top_;
    std::shared_ptr<plat::ImageView> circle_;
};
