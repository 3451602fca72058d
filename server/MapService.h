#pragma once
// The map-service stand-in: reverse geocode of a position and a keyword search of places around
// it, from the server's own table of places. Every call carries the map-service access key.
//
//   GET /map/regeocode?key=K&lat=LAT&lng=LNG[&radius=M]
//   GET /map/search?key=K&lat=LAT&lng=LNG[&keyword=W][&radius=M][&limit=N]
//
// Positions are decimal degrees. The answers are described in server/README.md.

#include <map>
#include <string>

#include "server/CourierStore.h"

namespace courier {

struct HttpReply {
    int status = 200;
    std::string body;
};

class MapService {
  public:
    using Query = std::map<std::string, std::string>;

    static constexpr char kRegeocodePath[] = "/map/regeocode";
    static constexpr char kSearchPath[] = "/map/search";
    static constexpr double kDefaultGeocodeRadius = 1000;
    static constexpr double kDefaultSearchRadius = 3000;
    static constexpr double kMaxRadius = 50000;
    static constexpr int kDefaultLimit = 20;
    static constexpr int kMaxLimit = 50;

    MapService(CourierStore& store, std::string key);

    HttpReply regeocode(const Query& query);
    HttpReply search(const Query& query);

    // Great-circle distance in metres.
    static double distance(double lat1, double lng1, double lat2, double lng2);

  private:
    CourierStore& store_;
    std::string key_;
};

}  // namespace courier
