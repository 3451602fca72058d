/*
 * Answers the two map queries, a reverse geocode and a keyword search, from the places table. Each
 * call first runs readAround, which checks the access key and reads lat, lng and an optional
 * radius; any refusal it builds is returned as the reply unchanged. The call then reads candidate
 * rows under store_.locked, keeps those within the radius by great-circle distance, nearest first,
 * and writes a JSON body with status "ok". Every reply body, refusals included, is ordered JSON
 * dumped by answer.
 */
#include "server/MapService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/Crypto.h"
#include "server/SqlStatement.h"

namespace courier {

namespace {

using Json = nlohmann::ordered_json;

HttpReply answer(int status, const Json& body) {
    // Invalid UTF-8 in a stored text is replaced while dumping instead of throwing, so a bad row
    // still yields a reply.
    return {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

HttpReply failure(int status, const char* kind, const char* message) {
    Json body;
    body["status"] = kind;
    body["message"] = message;
    return answer(status, body);
}

// A finite decimal, or nullopt when the member is missing or empty, has trailing text such as
// "12m", or reads as inf or nan; "1e3" passes as 1000.
std::optional<double> number(const MapService::Query& query, const char* name) {
    const auto it = query.find(name);
    if (it == query.end()) return std::nullopt;
    const std::string& text = it->second;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

struct Place {
    std::string name, province, city, district, street, number;
    double lat = 0, lng = 0, distance = 0;
};

// Distances are computed here, not in SQL, for every row whose name contains keyword. Rows come in
// id order and stable_sort keeps that order among places at equal distance.
std::vector<Place> placesAround(SqlDatabase& db, double lat, double lng, double radius,
                                const std::string& keyword) {
    auto rows = db.prepare(
        "SELECT name, province, city, district, street, number, lat, lng FROM places "
        "WHERE instr(name, ?) > 0 ORDER BY id");
    rows.bindAll(keyword);
    std::vector<Place> found;
    while (rows.step()) {
        Place p{rows.text(0), rows.text(1), rows.text(2),
                rows.text(3), rows.text(4), rows.text(5),
                rows.real(6), rows.real(7), 0};
        p.distance = MapService::distance(lat, lng, p.lat, p.lng);
        if (p.distance <= radius) found.push_back(std::move(p));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Place& a, const Place& b) { return a.distance < b.distance; });
    return found;
}

struct Around {
    double lat = 0, lng = 0, radius = 0;
};

// The checks both calls share: the key, the position and the radius. A refusal, or nullopt with
// around filled in.
std::optional<HttpReply> readAround(const MapService::Query& query, const std::string& key,
                                    double defaultRadius, Around& around) {
    const auto given = query.find("key");
    // A missing key and a wrong one get the same 403.
    if (given == query.end() || !sameText(given->second, key)) return failure(403, "denied", "invalid key");
    const auto lat = number(query, "lat");
    const auto lng = number(query, "lng");
    // The bounds themselves pass: lat=-90 and lng=180 are accepted.
    if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180) {
        return failure(400, "invalid", "lat and lng must be decimal degrees");
    }
    around = {*lat, *lng, defaultRadius};
    // A radius that is present but bad is refused, not defaulted; a larger one is clamped, so
    // radius=80000 searches 50000 metres.
    if (query.count("radius")) {
        const auto r = number(query, "radius");
        if (!r || *r <= 0) return failure(400, "invalid", "radius must be a positive number of metres");
        around.radius = std::min(*r, MapService::kMaxRadius);
    }
    return std::nullopt;
}

}  // namespace

MapService::MapService(CourierStore& store, std::string key) : store_(store), key_(std::move(key)) {}

// Haversine on a sphere of 6371 km: one degree of latitude comes to about 111195 m. The min(1.0,
// ...) keeps asin in range when rounding lifts sqrt(a) just past 1 for nearly opposite points.
double MapService::distance(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLng = (lng2 - lng1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// Nearest place within the radius (1000 m unless given), or a null address with status ok when
// none lies inside it.
HttpReply MapService::regeocode(const Query& query) {
    Around at;
    if (auto refusal = readAround(query, key_, kDefaultGeocodeRadius, at)) return *refusal;
    const auto places =
        store_.locked([&](SqlDatabase& db) { return placesAround(db, at.lat, at.lng, at.radius, ""); });
    Json body;
    body["status"] = "ok";
    if (places.empty()) {
        body["address"] = nullptr;
        return answer(200, body);
    }
    const Place& p = places.front();
    Json address;
    address["province"] = p.province;
    address["city"] = p.city;
    address["district"] = p.district;
    address["street"] = p.street;
    address["number"] = p.number;
    // A municipality is its own city: its name is written once.
    address["formatted"] =
        p.province + (p.city == p.province ? "" : p.city) + p.district + p.street + p.number;
    body["address"] = std::move(address);
    return answer(200, body);
}

HttpReply MapService::search(const Query& query) {
    Around at;
    if (auto refusal = readAround(query, key_, kDefaultSearchRadius, at)) return *refusal;
    int limit = kDefaultLimit;
    if (query.count("limit")) {
        const auto l = number(query, "limit");
        // Needs a whole number of at least 1: limit=2.5 and limit=0 are refused, and limit=80
        // becomes 50.
        if (!l || *l < 1 || *l != std::floor(*l))
            return failure(400, "invalid", "limit must be a whole number");
        limit = static_cast<int>(std::min<double>(*l, kMaxLimit));
    }
    const auto it = query.find("keyword");
    const std::string keyword = it == query.end() ? std::string() : it->second;
    auto places =
        store_.locked([&](SqlDatabase& db) { return placesAround(db, at.lat, at.lng, at.radius, keyword); });
    // Cut after the full scan and sort, so the places kept are the nearest ones.
    if (static_cast<int>(places.size()) > limit) places.resize(static_cast<std::size_t>(limit));
    Json list = Json::array();
    for (const Place& p : places) {
        Json place;
        place["name"] = p.name;
        place["address"] = p.district + p.street + p.number;
        place["province"] = p.province;
        place["city"] = p.city;
        place["district"] = p.district;
        place["lat"] = p.lat;
        place["lng"] = p.lng;
        // Rounded to whole metres: 1234.5 m is reported as 1235.
        place["distance"] = std::lround(p.distance);
        list.push_back(std::move(place));
    }
    Json body;
    body["status"] = "ok";
    body["count"] = list.size();
    body["places"] = std::move(list);
    return answer(200, body);
}

}  // namespace courier
