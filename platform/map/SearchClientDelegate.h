#pragma once
// The answers of a search client, on the main thread. A search that failed (no connection, a refused
// key, an unreadable answer) is answered as one that found nothing.

#include <optional>
#include <vector>

#include "platform/map/SearchRecords.h"

namespace plat {

class SearchClient;

class SearchClientDelegate {
  public:
    virtual ~SearchClientDelegate() = default;
    // address: none when nothing lies within the radius.
    virtual void onReGeocodeSearchDone(SearchClient& client, const ReGeocodeRequest& request,
                                       const std::optional<ReGeocode>& address) {
        (void)client;
        (void)request;
        (void)address;
    }
    virtual void onPlaceSearchDone(SearchClient& client, const PlaceAroundRequest& request,
                                   const std::vector<Place>& places) {
        (void)client;
        (void)request;
        (void)places;
    }
};

}  // namespace plat
