#pragma once
// An annotation the app places itself: a position with a title and a subtitle.

#include <string>

#include "platform/map/Annotation.h"

namespace plat {

class PointAnnotation : public Annotation {
  public:
    Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(Coordinate coordinate) override { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }

  private:
    Coordinate coordinate_;
    std::string title_;
    std::string subtitle_;
};

}  // namespace plat
