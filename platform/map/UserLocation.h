#pragma once
// The user's own position as a map view last heard it from the location source, with the heading when
// one was reported. A map view keeps one and hands it to its delegate with every fix.

#include <optional>
#include <string>

#include "platform/map/Annotation.h"

namespace plat {

class UserLocation : public Annotation {
  public:
    Coordinate coordinate() const override { return coordinate_; }
    // False until the first location fix arrived.
    bool hasLocation() const { return hasLocation_; }
    std::optional<double> heading() const { return heading_; }

    void setLocation(Coordinate coordinate) {
        coordinate_ = coordinate;
        hasLocation_ = true;
    }
    void setHeading(double degrees) { heading_ = degrees; }

  private:
    Coordinate coordinate_;
    bool hasLocation_ = false;
    std::optional<double> heading_;
};

}  // namespace plat
