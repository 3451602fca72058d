#pragma once
// The row of the more tab: an image, the row's name and, on the version row, either the new-version
// mark or the installed version. Both start hidden (interface file); the screen shows one of them.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class MoreTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "MoreTableViewCell";

    MoreTableViewCell();

    const std::shared_ptr<plat::ImageView>& imageName() const { return imageName_; }
    const std::shared_ptr<plat::Label>& name() const { return name_; }
    const std::shared_ptr<plat::Button>& newMark() const { return new_; }
    const std::shared_ptr<plat::Label>& version() const { return version_; }

  private:
    std::shared_ptr<plat::ImageView> imageName_;
    std::shared_ptr<plat::Label> name_;
    std::shared_ptr<plat::Button> new_;
    std::shared_ptr<plat::Label> version_;
};
