#pragma once
// What a map view tells its delegate. Every call comes on the main thread.

#include <memory>

namespace plat {

class Annotation;
class AnnotationView;
class MapView;
class UserLocation;

class MapViewDelegate {
  public:
    virtual ~MapViewDelegate() = default;

    // Every fix of the location source while the view shows the user location, whether the view is on
    // screen or not. updatingLocation is false when only the heading changed.
    virtual void didUpdateUserLocation(MapView& mapView, const UserLocation& userLocation,
                                       bool updatingLocation) {
        (void)mapView;
        (void)userLocation;
        (void)updatingLocation;
    }
    // The view for an annotation as it is added (the user location with its first fix); nullptr leaves
    // the map view's default: a red pin, or the dot of the user location.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& mapView,
                                                              const std::shared_ptr<Annotation>& annotation) {
        (void)mapView;
        (void)annotation;
        return nullptr;
    }
};

}  // namespace plat
