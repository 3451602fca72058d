#pragma once
// A map area: the user's location (fixes from the LocationSource), annotations with their views, and a
// visible region (centre and span in degrees). It draws itself as a plain light grid with its pins; no
// map pictures are fetched.
//
// Showing the user location asks for location permission when none has been decided yet, and from then
// on every fix of the location source reaches the delegate, also while the view is not in a window.
// The user location is not one of annotations(); its view is asked for once, with the first fix.
//
// A pin view that animates its drop falls from above the map onto its place over kDropDuration, moved
// by a timer of the main run loop. One annotation at a time is selected: a tap on its view selects it
// (showing its callout), a tap on the map itself or on another view closes it, and so does its position
// leaving the map; a position outside the map cannot be selected.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/Coordinate.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/UserLocation.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

namespace plat {

class Timer;

enum class UserTrackingMode { None, Follow, FollowWithHeading };

struct MapRegion {
    Coordinate center;
    double latitudeDelta = 0;   // degrees from the top edge to the bottom edge
    double longitudeDelta = 0;  // degrees from the left edge to the right edge
};

class MapView : public View {
  public:
    explicit MapView(const Rect& frame);
    ~MapView() override;

    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows) { showsScale_ = shows; }
    bool showsCompass() const { return showsCompass_; }
    void setShowsCompass(bool shows) { showsCompass_ = shows; }

    // Not owned: a delegate that is gone reads as none.
    void setDelegate(MapViewDelegate* delegate) { delegate_.set(delegate); }
    MapViewDelegate* delegate() const { return delegate_.get(); }

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocation>& userLocation() const { return userLocation_; }
    // Follow keeps the centre on every new fix.
    UserTrackingMode userTrackingMode() const { return trackingMode_; }
    void setUserTrackingMode(UserTrackingMode mode, bool animated);

    // --- annotations ------------------------------------------------------------------------------
    void addAnnotation(std::shared_ptr<Annotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    // Takes a copy, so annotations() itself may be passed.
    void removeAnnotations(std::vector<std::shared_ptr<Annotation>> annotations);
    // In the order they were added.
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return annotations_; }
    // The view showing the annotation (the user location included); nullptr when it has none.
    std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation& annotation) const;
    // A view of the pool that removed annotations left behind, or nullptr.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(
        const std::string& identifier);

    // --- the visible region -----------------------------------------------------------------------
    const MapRegion& region() const { return region_; }
    Coordinate centerCoordinate() const { return region_.center; }
    void setCenterCoordinate(Coordinate center, bool animated);
    // Fits the region around the annotations (one alone: centres on it, span kept).
    void showAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations, bool animated);
    // Where a position falls in the view's bounds, and back.
    Point pointForCoordinate(Coordinate coordinate) const;
    Coordinate coordinateForPoint(Point point) const;

    // --- selection and the user's touches ---------------------------------------------------------
    const std::shared_ptr<Annotation>& selectedAnnotation() const { return selected_; }
    void selectAnnotation(const std::shared_ptr<Annotation>& annotation);
    void deselectAnnotation();
    // A tap on one of this map's annotation views: selects its annotation, or closes it when selected.
    void tapAnnotation(AnnotationView& view);
    // A drag of one of this map's annotation views: its annotation takes the position.
    void moveAnnotation(AnnotationView& view, Coordinate coordinate);
    void touchesEnded(const Touch& touch) override;
    static constexpr double kDropDuration = 0.4;

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

    // The location source's delivery of one fix (updatingLocation) or heading change.
    void deliverFix(Coordinate coordinate, std::optional<double> heading, bool updatingLocation);
    // Expires with the view, so that work posted for it can tell whether it is still there.
    std::weak_ptr<void> lifeToken() const { return life_; }

  private:
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<Annotation>& annotation);
    // Whether a point of the bounds' coordinates lies on the map, edges included.
    bool showsPoint(Point point) const;
    void resetSpanForAspect();
    void place(AnnotationView& view);
    void startDrop(const AnnotationView& view);
    void stepDrops();

    bool showsScale_ = true;
    bool showsCompass_ = true;
    DelegateRef<MapViewDelegate> delegate_;
    bool showsUserLocation_ = false;
    UserTrackingMode trackingMode_ = UserTrackingMode::None;
    std::shared_ptr<UserLocation> userLocation_ = std::make_shared<UserLocation>();
    std::shared_ptr<AnnotationView> userLocationView_;
    std::vector<std::shared_ptr<Annotation>> annotations_;
    std::map<const Annotation*, std::shared_ptr<AnnotationView>> views_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusePool_;
    MapRegion region_;
    std::shared_ptr<Annotation> selected_;
    // Views still falling onto their place, with the time each drop began.
    std::map<const AnnotationView*, double> drops_;
    std::shared_ptr<Timer> dropTimer_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace plat
