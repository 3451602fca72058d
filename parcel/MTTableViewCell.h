#pragma once
// A shortcut row of the home tab: a picture, a title and a line of detail. Its look comes from the
// interface file named after the class, which is also its reuse identifier.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class MTTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "MTTableViewCell";

    MTTableViewCell();

    const std::shared_ptr<plat::ImageView>& pic() const { return pic_; }
    const std::shared_ptr<plat::Label>& title() const { return title_; }
    const std::shared_ptr<plat::Label>& detail() const { return detail_; }

  private:
    std::shared_ptr<plat::ImageView> pic_;
    std::shared_ptr<plat::Label> title_;
    std::shared_ptr<plat::Label> detail_;
};
