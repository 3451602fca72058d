#pragma once
// Reverse geocode and place search over HTTP against the map service (MapServices::serviceUrl()):
//
//   GET <url>/regeocode?key=K&lat=..&lng=..&radius=..[&extensions=all]
//   GET <url>/search?key=K&lat=..&lng=..&keyword=..&radius=..[&extensions=all]
//
// The transfer runs on a worker thread (WorkerPool), so a slow map service never holds the main thread;
// its time limits are HttpGet's. The answer reaches the delegate on a later turn of the main run loop,
// and only while this client and its delegate exist. Letting go of the client calls off its searches: one
// still waiting for a worker is never sent (it would carry the user's position out for a screen that has
// gone), one under way ends at once, and no answer of either is delivered.
//
// Transfers end in any order, but each kind of search (reverse geocode, place search) is answered in the
// order it was asked: an answer older than a successful one the delegate already had is dropped, so a
// slow answer about an earlier position never overwrites the newer one. A failed search (no reply, an
// error status, a reply that is not the service's answer) is still delivered, as nothing found, unless a
// newer success was, but it makes no older answer stale: the delegate ends on the newest answer that
// succeeded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/HttpGet.h"
#include "platform/map/SearchClientDelegate.h"
#include "platform/map/SearchRecords.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Object.h"

namespace plat {

class SearchClient : public Object {
  public:
    SearchClient(std::string key, SearchClientDelegate* delegate);
    ~SearchClient() override;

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
    struct Reading {
        Answer answer;
        bool succeeded = false;  // the service answered (possibly that nothing is near)
    };
    // The searches of one kind, numbered in the order they were asked (main thread only).
    struct Order {
        std::uint64_t asked = 0;
        std::uint64_t answered = 0;  // the newest one that succeeded and was delivered
    };
    // Fetches url on a worker and reads the reply there with read, whose answer is then called on the
    // main loop if this client and its delegate are still there and no newer search of the kind was
    // answered with success meanwhile.
    void fetch(Order& order, std::string url,
               std::function<Reading(const std::optional<std::string>& reply)> read);
    std::string query(const char* path, Coordinate at, int radius, bool extensions) const;

    std::string key_;
    DelegateRef<SearchClientDelegate> delegate_;
    Order geocodes_;
    Order placeSearches_;
    // The only state the workers share with the client; raised when the client goes.
    std::shared_ptr<HttpGet::Cancel> cancel_ = std::make_shared<HttpGet::Cancel>();
};

}  // namespace plat
