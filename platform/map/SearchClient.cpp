#include "platform/map/SearchClient.h"

#include <cstdio>

#include "platform/foundation/Digest.h"
#include "platform/foundation/HttpGet.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/MapServices.h"

namespace plat {
namespace {

std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

std::string textOf(const Json::Value& object, const char* key) {
    return Json::text(object, key).value_or("");
}

std::optional<double> numberOf(const Json::Value& object, const char* key) {
    const Json::Value* value = Json::member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

}  // namespace

SearchClient::SearchClient(std::string key, SearchClientDelegate* delegate) : key_(std::move(key)) {
    delegate_.set(delegate);
}

SearchClient::~SearchClient() { cancel_->cancel(); }

std::string SearchClient::query(const char* path, Coordinate at, int radius, bool extensions) const {
    std::string url = MapServices::serviceUrl() + path + "?key=" + Digest::percentEscapeUnreserved(key_) +
                      "&lat=" + degrees(at.latitude) + "&lng=" + degrees(at.longitude) +
                      "&radius=" + std::to_string(radius);
    if (extensions) url += "&extensions=all";
    return url;
}

void SearchClient::fetch(Order& order, std::string url,
                         std::function<Answer(const std::optional<std::string>&)> read) {
    const std::uint64_t number = ++order.asked;
    WorkerPool::shared().run(
        [this, at = &order, number, cancel = cancel_, url = std::move(url), read = std::move(read)] {
            // The worker touches only its own copies and the shared cancel: a client gone meanwhile sends
            // nothing, and its transfer under way ends when it goes.
            Answer answer = read(HttpGet::text(url, cancel.get()));
            // `this` and its order are used only on the main thread, where the client is destroyed (and the
            // cancel raised) too.
            RunLoop::main().post([this, at, number, cancel, answer = std::move(answer)] {
                if (cancel->isCancelled() || number < at->answered) return;
                at->answered = number;
                auto hold = delegate_.keepAlive();
                if (SearchClientDelegate* d = delegate_.get()) answer(*this, *d);
            });
        });
}

void SearchClient::reverseGeocode(const ReGeocodeRequest& request) {
    fetch(geocodes_, query("/regeocode", request.location, request.radius, request.requireExtension),
          [request](const std::optional<std::string>& reply) -> Answer {
              std::optional<ReGeocode> address = reply ? readReGeocode(*reply) : std::nullopt;
              return [request, address](SearchClient& client, SearchClientDelegate& delegate) {
                  delegate.onReGeocodeSearchDone(client, request, address);
              };
          });
}

void SearchClient::placeAround(const PlaceAroundRequest& request) {
    std::string url = query("/search", request.location, request.radius, request.requireExtension);
    if (!request.keywords.empty()) url += "&keyword=" + Digest::percentEscapeUnreserved(request.keywords);
    fetch(placeSearches_, std::move(url), [request](const std::optional<std::string>& reply) -> Answer {
        std::vector<Place> places = reply ? readPlaces(*reply) : std::vector<Place>();
        return [request, places = std::move(places)](SearchClient& client, SearchClientDelegate& delegate) {
            delegate.onPlaceSearchDone(client, request, places);
        };
    });
}

std::optional<ReGeocode> SearchClient::readReGeocode(const std::string& reply) {
    const auto json = Json::parse(reply);
    if (!json || textOf(*json, "status") != "ok") return std::nullopt;
    const Json::Value* address = Json::member(*json, "address");
    if (!address || !address->is_object()) return std::nullopt;
    ReGeocode result;
    result.formattedAddress = textOf(*address, "formatted");
    result.addressComponent.province = textOf(*address, "province");
    result.addressComponent.city = textOf(*address, "city");
    result.addressComponent.district = textOf(*address, "district");
    result.addressComponent.streetNumber.street = textOf(*address, "street");
    result.addressComponent.streetNumber.number = textOf(*address, "number");
    return result;
}

std::vector<Place> SearchClient::readPlaces(const std::string& reply) {
    std::vector<Place> places;
    const auto json = Json::parse(reply);
    if (!json || textOf(*json, "status") != "ok") return places;
    for (const Json::Value& row : Json::rows(*json, "places")) {
        const auto lat = numberOf(row, "lat");
        const auto lng = numberOf(row, "lng");
        if (!row.is_object() || !lat || !lng) continue;
        places.push_back({textOf(row, "name"), textOf(row, "address"), {*lat, *lng}});
    }
    return places;
}

}  // namespace plat
