#pragma once
// Something a map view marks at a position: a pin of the app, or the user's own location.

#include <string>

#include "platform/map/Coordinate.h"
#include "platform/ui/Object.h"

namespace plat {

class Annotation : public Object {
  public:
    virtual Coordinate coordinate() const = 0;
    // Where a user's drag puts it; an annotation that cannot move ignores it.
    virtual void setCoordinate(Coordinate coordinate) { (void)coordinate; }
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

}  // namespace plat
