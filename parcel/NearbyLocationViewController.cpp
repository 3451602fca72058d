/*
 * Runs the nearby-sites map. viewDidLoad asks for location permission when none has been decided,
 * sets up the search client with the build's map key, and lays a map over the screen. Each fix the
 * map reports starts a reverse geocode and a place search around it. The answers arrive through
 * the two search callbacks: one fills the address label, the other replaces the pins.
 * didLeaveScreenStack ends the location display and drops the search client, so later fixes and
 * answers have nowhere to go.
 */
#include "parcel/NearbyLocationViewController.h"

#include "BuildSettings.h"
#include "platform/foundation/Log.h"
#include "platform/map/MapServices.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/map/PointAnnotation.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(NearbyLocationViewController)

NearbyLocationViewController::NearbyLocationViewController() {
    bindOutlet("map", map_);
    bindOutlet("address", address_);
}

void NearbyLocationViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "附近网点", [this] { back(); });

    locationManager_ = std::make_shared<plat::LocationManager>();
    // Permission is asked for only while it is undetermined. The always and the in-use levels are
    // both requested, one after the other.
    if (plat::LocationManager::authorizationStatus() == plat::AuthorizationStatus::NotDetermined) {
        locationManager_->requestAlwaysAuthorization();
        locationManager_->requestWhenInUseAuthorization();
    }

    // The same key goes to the map services and to the search client, which reports back to this
    // screen.
    plat::MapServices::setApiKey(build_settings::kMapKey);
    search_ = std::make_shared<plat::SearchClient>(build_settings::kMapKey, this);
    regeo_ = plat::ReGeocodeRequest();
    poiRequest_ = plat::PlaceAroundRequest();

    // The map takes the outlet's size but is added to the root view at its origin, not inside the
    // outlet.
    const plat::Rect area = map_->bounds();
    mapView_ = std::make_shared<plat::MapView>(plat::Rect(0, 0, area.width(), area.height()));
    mapView_->setShowsScale(false);
    mapView_->setShowsCompass(false);
    mapView_->setDelegate(this);
    mapView_->setShowsUserLocation(true);
    // With the user location shown and follow mode on, the map keeps to the user and its fixes
    // reach didUpdateUserLocation.
    mapView_->setUserTrackingMode(plat::UserTrackingMode::Follow, true);
    view()->addSubview(mapView_);
}

void NearbyLocationViewController::back() { dismissViewControllerAnimated(true); }

void NearbyLocationViewController::didLeaveScreenStack() {
    // The map stops following the user; answers still on their way go with the search client. A screen
    // can leave the stack before its view ever loaded, with no map made.
    if (mapView_) mapView_->setShowsUserLocation(false);
    search_.reset();
}

void NearbyLocationViewController::didUpdateUserLocation(plat::MapView&,
                                                         const plat::UserLocation& userLocation,
                                                         bool updatingLocation) {
    const plat::Coordinate at = userLocation.coordinate();
    // Nothing is sent for calls where updatingLocation is false, or for fixes with a zero latitude
    // or longitude.
    if (!updatingLocation || at.latitude == 0 || at.longitude == 0) return;
    regeo_.location = at;
    // The address lookup uses kGeocodeRadius and the site search uses kSearchRadius, each in the
    // search client's units.
    regeo_.radius = kGeocodeRadius;
    regeo_.requireExtension = true;
    // Every fix that passes the check sends both searches anew, and they fill the two request
    // members in place.
    search_->reverseGeocode(regeo_);

    poiRequest_.keywords = kKeyword;
    poiRequest_.location = at;
    poiRequest_.radius = kSearchRadius;
    poiRequest_.requireExtension = true;
    search_->placeAround(poiRequest_);
}

void NearbyLocationViewController::onReGeocodeSearchDone(plat::SearchClient&, const plat::ReGeocodeRequest&,
                                                         const std::optional<plat::ReGeocode>& address) {
    // A lookup with no result, or a screen without the label, changes nothing.
    if (address && address_) address_->setText(address->formattedAddress);
}

void NearbyLocationViewController::onPlaceSearchDone(plat::SearchClient&, const plat::PlaceAroundRequest&,
                                                     const std::vector<plat::Place>& places) {
    // An empty search only logs and keeps the pins already on the map.
    if (places.empty()) {
        plat::Log::line("finde:0");
        return;
    }
    std::vector<std::shared_ptr<plat::Annotation>> pins;
    for (const plat::Place& place : places) {
        auto pin = std::make_shared<plat::PointAnnotation>();
        pin->setCoordinate(place.location);
        pin->setTitle(place.name);
        pin->setSubtitle(place.address);
        pins.push_back(pin);
    }
    // Pins of one search stand for the sites around one fix; those of an earlier fix would pile up.
    mapView_->removeAnnotations(mapView_->annotations());
    mapView_->addAnnotations(pins);
    // A single pin just centres the map on it; several pins are all brought into view.
    if (pins.size() == 1) {
        mapView_->setCenterCoordinate(pins.front()->coordinate(), false);
    } else {
        mapView_->showAnnotations(pins, false);
    }
}

std::shared_ptr<plat::AnnotationView> NearbyLocationViewController::viewForAnnotation(
    plat::MapView& mapView, const std::shared_ptr<plat::Annotation>& annotation) {
    // Any annotation that isn't a PointAnnotation gets null here, leaving it to the map's default
    // view.
    if (!std::dynamic_pointer_cast<plat::PointAnnotation>(annotation)) return nullptr;
    // Pin views are reused by kPinReuseIdentifier, and a new one is made only when none can be
    // dequeued; both get the settings below.
    auto pin = std::dynamic_pointer_cast<plat::PinAnnotationView>(
        mapView.dequeueReusableAnnotationViewWithIdentifier(kPinReuseIdentifier));
    if (!pin) pin = std::make_shared<plat::PinAnnotationView>(annotation, kPinReuseIdentifier);
    pin->setCanShowCallout(true);
    pin->setAnimatesDrop(true);
    pin->setDraggable(true);
    pin->setPinColor(plat::PinColor::Purple);
    return pin;
}
