#pragma once
// A grid cell showing a place name inside a rounded grey frame (the area picker). Its look comes from
// the interface file "AreaCell".

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIGridViewCell.h"

class AreaCell : public UIGridViewCell {
  public:
    AreaCell();
    // The users pass rectangles at the origin.
    explicit AreaCell(const plat::Rect& frame);

    const std::shared_ptr<plat::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<plat::Label>& label() const { return label_; }

  private:
    std::shared_ptr<plat::ImageView> thumbnail_;
    std::shared_ptr<plat::Label> label_;
};
