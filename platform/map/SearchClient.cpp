/*
 * Builds the service's query URLs and runs each search on a worker through fetch, reading the JSON
 * reply there into records. answerIn accepts only an ok reply whose payload is of the expected
 * kind, and addressIn or placesIn turn it into a ReGeocode or a list of Places. fetch numbers each
 * search in its Order. The main-loop task it posts drops the answer once the client is cancelled
 * or a newer search of that kind has succeeded. The static readers reuse the same parsing on a
 * text they are given.
 */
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

// Fixed six decimals, never exponent form: 39.9 becomes 39.900000, about a tenth of a metre of
// latitude.
std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// A missing member, or one that is not text, reads as the empty string, so an incomplete address
// still yields a record with blank fields.
std::string textOf(const Json::Value& object, const char* key) {
    return Json::text(object, key).value_or("");
}

// Only a JSON number counts; a quoted number or null gives none.
std::optional<double> numberOf(const Json::Value& object, const char* key) {
    const Json::Value* value = Json::member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

// The service's answer in a reply: a JSON object with the status "ok" whose payload member is of its
// kind (ofKind). Anything else (an error page, a refusal, a reply cut short) is no answer: the search
// failed.
std::optional<Json::Value> answerIn(const std::string& reply, const char* payload,
                                    bool (*ofKind)(const Json::Value& value)) {
    std::optional<Json::Value> json = Json::parse(reply);
    // A reply that does not parse, or whose status is not "ok", is no answer.
    if (!json || textOf(*json, "status") != "ok") return std::nullopt;
    const Json::Value* value = Json::member(*json, payload);
    if (!value || !ofKind(*value)) return std::nullopt;
    return json;
}

// An address, or null for nothing near.
std::optional<Json::Value> geocodeAnswerIn(const std::string& reply) {
    // Null is accepted, so "nothing near" is a success with no address: addressIn then gives none,
    // and the Order still counts it as answered.
    return answerIn(reply, "address",
                    [](const Json::Value& value) { return value.is_object() || value.is_null(); });
}

std::optional<Json::Value> placesAnswerIn(const std::string& reply) {
    return answerIn(reply, "places", [](const Json::Value& value) { return value.is_array(); });
}

std::optional<ReGeocode> addressIn(const Json::Value& answer) {
    const Json::Value* address = Json::member(answer, "address");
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

std::vector<Place> placesIn(const Json::Value& answer) {
    std::vector<Place> places;
    for (const Json::Value& row : Json::rows(answer, "places")) {
        const auto lat = numberOf(row, "lat");
        const auto lng = numberOf(row, "lng");
        // A row without numeric lat and lng is skipped rather than placed somewhere; its name or
        // address may be blank.
        if (!row.is_object() || !lat || !lng) continue;
        places.push_back({textOf(row, "name"), textOf(row, "address"), {*lat, *lng}});
    }
    return places;
}

}  // namespace

// The delivering task reads the delegate only when the answer arrives, so a setDelegate before
// then redirects it.
SearchClient::SearchClient(std::string key, SearchClientDelegate* delegate) : key_(std::move(key)) {
    delegate_.set(delegate);
}

// Every pending main-loop task checks this cancel first, so nothing reaches the destroyed client;
// workers keep the cancel alive through their own shared_ptr.
SearchClient::~SearchClient() { cancel_->cancel(); }

std::string SearchClient::query(const char* path, Coordinate at, int radius, bool extensions) const {
    // The key and keywords are percent-escaped; the coordinates and radius are formatted numbers
    // and need no escaping.
    std::string url = MapServices::serviceUrl() + path + "?key=" + Digest::percentEscapeUnreserved(key_) +
                      "&lat=" + degrees(at.latitude) + "&lng=" + degrees(at.longitude) +
                      "&radius=" + std::to_string(radius);
    if (extensions) url += "&extensions=all";
    return url;
}

void SearchClient::fetch(Order& order, std::string url,
                         std::function<Reading(const std::optional<std::string>& reply)> read) {
    // Pre-increment on the main thread: the first search of a kind is 1, leaving answered at 0 to
    // mean none yet.
    const std::uint64_t number = ++order.asked;
    WorkerPool::shared().run(
        [this, at = &order, number, cancel = cancel_, url = std::move(url), read = std::move(read)] {
            // The worker touches only its own copies and the shared cancel: a client gone meanwhile sends
            // nothing, and its transfer under way ends when it goes.
            Reading reading = read(HttpGet::text(url, cancel.get()));
            // `this` and its order are used only on the main thread, where the client is destroyed (and the
            // cancel raised) too.
            RunLoop::main().post([this, at, number, cancel, reading = std::move(reading)] {
                // Example: place searches 1, 2 and 3 are asked, and 3 succeeds first, setting
                // answered to 3; 2 then arrives, and since 2 < 3 it is dropped. Had 3 failed,
                // answered would stay 0 and 2 would still be delivered after it.
                if (cancel->isCancelled() || number < at->answered) return;
                // A failed search tells nothing about where the user is: an older answer still to come
                // is better than none.
                if (reading.succeeded) at->answered = number;
                auto hold = delegate_.keepAlive();
                if (SearchClientDelegate* d = delegate_.get()) reading.answer(*this, *d);
            });
        });
}

void SearchClient::reverseGeocode(const ReGeocodeRequest& request) {
    fetch(geocodes_, query("/regeocode", request.location, request.radius, request.requireExtension),
          [request](const std::optional<std::string>& reply) -> Reading {
              // No reply, meaning the transfer failed, skips parsing and counts as a failure,
              // delivered as no address.
              const std::optional<Json::Value> answer = reply ? geocodeAnswerIn(*reply) : std::nullopt;
              std::optional<ReGeocode> address = answer ? addressIn(*answer) : std::nullopt;
              // The closure holds only copies of the request and the address, and runs later on
              // the main thread with the client and delegate current then.
              return {[request, address](SearchClient& client, SearchClientDelegate& delegate) {
                          delegate.onReGeocodeSearchDone(client, request, address);
                      },
                      answer.has_value()};
          });
}

void SearchClient::placeAround(const PlaceAroundRequest& request) {
    std::string url = query("/search", request.location, request.radius, request.requireExtension);
    // Empty keywords leave the parameter out altogether.
    if (!request.keywords.empty()) url += "&keyword=" + Digest::percentEscapeUnreserved(request.keywords);
    fetch(placeSearches_, std::move(url), [request](const std::optional<std::string>& reply) -> Reading {
        const std::optional<Json::Value> answer = reply ? placesAnswerIn(*reply) : std::nullopt;
        // A failed reply still yields an empty list, so the delegate hears "nothing found", while
        // succeeded tells fetch not to count it.
        std::vector<Place> places = answer ? placesIn(*answer) : std::vector<Place>();
        return {[request, places = std::move(places)](SearchClient& client, SearchClientDelegate& delegate) {
                    delegate.onPlaceSearchDone(client, request, places);
                },
                answer.has_value()};
    });
}

// Same parsing as the worker path, without network or ordering: a reply that is not an ok answer
// and an ok one with a null address both give none.
std::optional<ReGeocode> SearchClient::readReGeocode(const std::string& reply) {
    const std::optional<Json::Value> answer = geocodeAnswerIn(reply);
    return answer ? addressIn(*answer) : std::nullopt;
}

std::vector<Place> SearchClient::readPlaces(const std::string& reply) {
    const std::optional<Json::Value> answer = placesAnswerIn(reply);
    return answer ? placesIn(*answer) : std::vector<Place>();
}

}  // namespace plat
