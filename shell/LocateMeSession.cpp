/*
 * start builds the session; after that it works only through two delegate callbacks. A location
 * fix fills the one stored request and sends it, and the search answer becomes a Result for the
 * handler. The session is the delegate of both its map view and its search client.
 */
#include "shell/LocateMeSession.h"

#include "BuildSettings.h"
#include "platform/map/MapServices.h"

LocateMeSession::LocateMeSession(Handler handler) : handler_(std::move(handler)) {}

std::shared_ptr<LocateMeSession> LocateMeSession::start(plat::Size mapSize, Handler handler) {
    // It is built with new because the constructor is private, which leaves start as the only way
    // to make one.
    std::shared_ptr<LocateMeSession> locate(new LocateMeSession(std::move(handler)));
    plat::MapServices::setApiKey(build_settings::kMapKey);
    locate->search_ = std::make_shared<plat::SearchClient>(build_settings::kMapKey, locate.get());
    locate->regRequest_ = plat::ReGeocodeRequest();
    locate->mapView_ = std::make_shared<plat::MapView>(plat::Rect(0, 0, mapSize.width, mapSize.height));
    locate->mapView_->setShowsScale(false);
    locate->mapView_->setShowsCompass(false);
    locate->mapView_->setDelegate(locate.get());
    locate->mapView_->setShowsUserLocation(true);
    locate->mapView_->setUserTrackingMode(plat::UserTrackingMode::Follow, true);
    return locate;
}

void LocateMeSession::didUpdateUserLocation(plat::MapView&, const plat::UserLocation& userLocation,
                                            bool updatingLocation) {
    const plat::Coordinate at = userLocation.coordinate();
    // Fixes that are not updates, or that have a zero latitude or longitude, are dropped. Each fix
    // that passes overwrites the one stored request.
    if (!updatingLocation || at.latitude == 0 || at.longitude == 0) return;
    regRequest_.location = at;
    regRequest_.radius = kGeocodeRadius;
    regRequest_.requireExtension = true;
    search_->reverseGeocode(regRequest_);
}

void LocateMeSession::onReGeocodeSearchDone(plat::SearchClient&, const plat::ReGeocodeRequest&,
                                            const std::optional<plat::ReGeocode>& address) {
    // A failed or empty answer, or an empty handler, ends here.
    if (!address || !handler_) return;
    const plat::AddressComponent& part = address->addressComponent;
    handler_({part.province, part.city, part.district, part.streetNumber.street, address->formattedAddress});
}
