#pragma once
// Reverse geocode and place search over HTTP against the map service (MapServices::serviceUrl()):
//
//   GET <url>/regeocode?key=K&lat=..&lng=..&radius=..[&extensions=all]
//   GET <url>/search?key=K&lat=..&lng=..&keyword=..&radius=..[&extensions=all]
//
// The transfer runs on a worker thread (WorkerPool), so a slow map service never holds the main thread;
// its time limits are HttpGet's. The answer reaches the delegate on a later turn of the main run loop,
// and only while this client and its delegate exist: letting go of the client drops the answers of the
// searches still on their way.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/SearchClientDelegate.h"
#include "platform/map/SearchRecords.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Object.h"

namespace plat {

class SearchClient : public Object {
  public:
    SearchClient(std::string key, SearchClientDelegate* delegate);

    void setDelegate(SearchClientDelegate* delegate) { delegate_.set(delegate); }
    SearchClientDelegate* delegate() const { return delegate_.get(); }
    const std::string& key() const { return key_; }

    void reverseGeocode(const ReGeocodeRequest& request);
    void placeAround(const PlaceAroundRequest& request);

    // The answers' readers, on the service's reply text; nothing / no places for a text that is not one.
    static std::optional<ReGeocode> readReGeocode(const std::string& reply);
    static std::vector<Place> readPlaces(const std::string& reply);

  private:
    using Answer = std::function<void(SearchClient& client, SearchClientDelegate& delegate)>;
    // Fetches url on a worker and reads the reply there with read, whose answer is then called on the
    // main loop if this client and its delegate are still there.
    void fetch(std::string url, std::function<Answer(const std::optional<std::string>& reply)> read);
    std::string query(const char* path, Coordinate at, int radius, bool extensions) const;

    std::string key_;
    DelegateRef<SearchClientDelegate> delegate_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace plat
