#pragma once
// Locate-me of the form screens: a map view that follows the user but is never put on screen, and a
// reverse geocode (radius 10000, extensions asked for) of every later location fix whose latitude and
// longitude are both non-zero. Every answer that holds an address goes to the screen's handler; an
// answer without one, or a failed search, changes nothing.
//
// Screens reach it through LocateMe (shell/LocateMe.h), which keeps one session per screen and starts
// it afresh on every tap of the screen's locate control.
//
// Answers come on the main thread, only while the object lives, so the handler may use the screen that
// owns it. Set-up follows the map kits' order: the shared access key, the search client, the request,
// then the map view (scale and compass hidden, showing the user location, following the user).

#include <functional>
#include <memory>
#include <string>

#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/SearchClient.h"
#include "platform/map/SearchClientDelegate.h"
#include "platform/ui/Object.h"

class LocateMeSession : public plat::Object, public plat::MapViewDelegate, public plat::SearchClientDelegate {
  public:
    static constexpr int kGeocodeRadius = 10000;

    struct Result {
        std::string province;
        std::string city;
        std::string district;
        std::string street;  // the street of the street number
        std::string formattedAddress;
        // Province, city and district joined by single blanks, also when one of them is empty.
        std::string areaText() const { return province + " " + city + " " + district; }
    };
    using Handler = std::function<void(const Result&)>;

    // mapSize: the size of the off-screen map view (the screen's view).
    static std::shared_ptr<LocateMeSession> start(plat::Size mapSize, Handler handler);

    void didUpdateUserLocation(plat::MapView& mapView, const plat::UserLocation& userLocation,
                               bool updatingLocation) override;
    void onReGeocodeSearchDone(plat::SearchClient& client, const plat::ReGeocodeRequest& request,
                               const std::optional<plat::ReGeocode>& address) override;

    const std::shared_ptr<plat::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<plat::SearchClient>& search() const { return search_; }

  private:
    explicit LocateMeSession(Handler handler);

    Handler handler_;
    std::shared_ptr<plat::SearchClient> search_;
    plat::ReGeocodeRequest regRequest_;
    std::shared_ptr<plat::MapView> mapView_;
};
