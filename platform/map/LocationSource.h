#pragma once
// Where position fixes come from, set for the run: a fixed position, a track replayed at a steady pace,
// or fixes fed by hand (tests, the automation driver). Every fix reaches every live map view that shows
// the user location, on screen or not, through the main run loop; a view that starts showing the user
// location gets the current position as its first fix. No fix is delivered without location permission.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/map/Coordinate.h"

namespace plat {

class MapView;

class LocationSource {
  public:
    static LocationSource& shared();

    // Stays at one position; views get it when they start showing the user location.
    void setFixedPosition(Coordinate position);
    // Moves to the next point every interval seconds, from the moment a view first shows the user
    // location, and stays at the last one.
    void setTrack(std::vector<Coordinate> points, double intervalSeconds);
    // A fix by hand: becomes the current position and goes to every live view.
    void feed(double latitude, double longitude);
    // A change of heading alone.
    void feedHeading(double degrees);

    std::optional<Coordinate> position() const { return position_; }
    // Map views that show the user location now.
    std::size_t liveViewCount() const { return views_.size(); }
    // No position, no track, no views kept.
    void reset();

    // Map views sign in and out as they start and stop showing the user location.
    void attach(MapView& view);
    void detach(MapView& view);

  private:
    LocationSource() = default;
    void deliver(MapView* only, std::optional<Coordinate> fix, std::optional<double> heading);
    void startTrackIfNeeded();
    void trackStep();

    std::optional<Coordinate> position_;
    std::optional<double> heading_;
    std::vector<MapView*> views_;
    std::vector<Coordinate> track_;
    std::size_t trackNext_ = 0;
    double trackInterval_ = 0;
    std::optional<TimerId> trackTimer_;
};

}  // namespace plat
