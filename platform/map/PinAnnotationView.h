#pragma once
// A map pin in one of three colours. With animatesDrop its map view lets it fall onto its place.

#include "platform/map/AnnotationView.h"

namespace plat {

enum class PinColor { Red, Green, Purple };

class PinAnnotationView : public AnnotationView {
  public:
    using AnnotationView::AnnotationView;

    PinColor pinColor() const { return pinColor_; }
    void setPinColor(PinColor color) { pinColor_ = color; }
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }

    void drawRect(const Rect& rect) override;

  private:
    PinColor pinColor_ = PinColor::Red;
    bool animatesDrop_ = false;
};

}  // namespace plat
