#pragma once
// The service sites around the user on a map: the map follows the user, the label shows the address
// of the latest fix, and each fix's search for the brand's sites pins them, replacing the pins of the
// search before. It talks to no courier server, so it is a plain screen, not a request-sending one.

#include <memory>

#include "platform/map/LocationManager.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/SearchClient.h"
#include "platform/map/SearchClientDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

class NearbyLocationViewController : public plat::ViewController,
                                     public plat::MapViewDelegate,
                                     public plat::SearchClientDelegate {
  public:
    static constexpr char kKeyword[] = "鹭程快递";
    static constexpr int kGeocodeRadius = 10000;
    static constexpr int kSearchRadius = 20000;
    static constexpr char kPinReuseIdentifier[] = "pointReuseIndetifier";

    NearbyLocationViewController();

    void viewDidLoad() override;
    void back();
    void didLeaveScreenStack() override;

    void didUpdateUserLocation(plat::MapView& mapView, const plat::UserLocation& userLocation,
                               bool updatingLocation) override;
    std::shared_ptr<plat::AnnotationView> viewForAnnotation(
        plat::MapView& mapView, const std::shared_ptr<plat::Annotation>& annotation) override;
    void onReGeocodeSearchDone(plat::SearchClient& client, const plat::ReGeocodeRequest& request,
                               const std::optional<plat::ReGeocode>& address) override;
    void onPlaceSearchDone(plat::SearchClient& client, const plat::PlaceAroundRequest& request,
                           const std::vector<plat::Place>& places) override;

    const std::shared_ptr<plat::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<plat::View>& map() const { return map_; }
    const std::shared_ptr<plat::Label>& address() const { return address_; }

  private:
    std::shared_ptr<plat::View> map_;
    std::shared_ptr<plat::Label> address_;
    std::shared_ptr<plat::LocationManager> locationManager_;
    std::shared_ptr<plat::SearchClient> search_;
    plat::ReGeocodeRequest regeo_;
    plat::PlaceAroundRequest poiRequest_;
    std::shared_ptr<plat::MapView> mapView_;
};
