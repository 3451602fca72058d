/*
 * Holds the one process-wide position source: the current position and heading, the map views
 * signed in, and an optional track replayed by a repeating main-loop timer. Every fix, fed by hand
 * or taken from the track, goes through deliver, which posts one task per view and checks on
 * arrival that the view still lives, is still signed in and that permission holds.
 */
#include "platform/map/LocationSource.h"

#include <algorithm>
#include <memory>

#include "platform/map/LocationManager.h"
#include "platform/map/MapView.h"

namespace plat {

LocationSource& LocationSource::shared() {
    static LocationSource source;
    return source;
}

void LocationSource::setFixedPosition(Coordinate position) {
    track_.clear();
    position_ = position;
}

void LocationSource::setTrack(std::vector<Coordinate> points, double intervalSeconds) {
    if (trackTimer_) RunLoop::main().cancelTimer(*trackTimer_);
    trackTimer_.reset();
    track_ = std::move(points);
    trackNext_ = 0;
    // A zero or negative interval becomes one second; the first point is the position at once, and
    // the timer starts with the second.
    trackInterval_ = intervalSeconds > 0 ? intervalSeconds : 1;
    if (!track_.empty()) {
        position_ = track_.front();
        trackNext_ = 1;
    }
    // With no view signed in the track waits; attach starts it.
    if (!views_.empty()) startTrackIfNeeded();
}

void LocationSource::feed(double latitude, double longitude) {
    position_ = Coordinate{latitude, longitude};
    deliver(nullptr, position_, heading_);
}

void LocationSource::feedHeading(double degrees) {
    heading_ = degrees;
    // No fix is passed, so each view keeps its own coordinate and hears updatingLocation false.
    deliver(nullptr, std::nullopt, heading_);
}

void LocationSource::reset() {
    if (trackTimer_) RunLoop::main().cancelTimer(*trackTimer_);
    *this = LocationSource();
}

void LocationSource::attach(MapView& view) {
    // Attaching twice keeps one entry, but the view still gets the current position again.
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
    startTrackIfNeeded();
    if (position_) deliver(&view, position_, heading_);
}

void LocationSource::detach(MapView& view) { std::erase(views_, &view); }

// Each view hears of the fix on the next turn of the main loop, as a fix from the platform would come;
// a view gone or no longer showing the location by then is skipped.
void LocationSource::deliver(MapView* only, std::optional<Coordinate> fix, std::optional<double> heading) {
    std::vector<MapView*> targets = only ? std::vector<MapView*>{only} : views_;
    for (MapView* view : targets) {
        RunLoop::main().post([this, view, life = view->lifeToken(), fix, heading] {
            if (life.expired() || !LocationManager::isAuthorized()) return;
            if (std::find(views_.begin(), views_.end(), view) == views_.end()) return;
            view->deliverFix(fix.value_or(view->userLocation()->coordinate()), heading, fix.has_value());
        });
    }
}

void LocationSource::startTrackIfNeeded() {
    if (trackNext_ >= track_.size()) return;
    // A timer already running keeps its pace; a second attach does not restart it.
    if (trackTimer_ && RunLoop::main().isPending(*trackTimer_)) return;
    trackTimer_ = RunLoop::main().addTimer(RunLoop::main().now() + trackInterval_, trackInterval_,
                                           [this] { trackStep(); });
}

void LocationSource::trackStep() {
    if (trackNext_ >= track_.size()) {
        if (trackTimer_) RunLoop::main().cancelTimer(*trackTimer_);
        trackTimer_.reset();
        return;
    }
    const Coordinate next = track_[trackNext_++];
    feed(next.latitude, next.longitude);
    if (trackNext_ >= track_.size() && trackTimer_) {
        RunLoop::main().cancelTimer(*trackTimer_);
        trackTimer_.reset();
    }
}

}  // namespace plat
