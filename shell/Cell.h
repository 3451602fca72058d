#pragma once
// A grid cell showing a picture and a text over it (the days of the month date picker). Its look comes
// from the interface file "Cell".

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIGridViewCell.h"

class Cell : public UIGridViewCell {
  public:
    Cell();
    // The users pass rectangles at the origin.
    explicit Cell(const plat::Rect& frame);

    const std::shared_ptr<plat::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<plat::Label>& label() const { return label_; }

  private:
    std::shared_ptr<plat::ImageView> thumbnail_;
    std::shared_ptr<plat::Label> label_;
};
