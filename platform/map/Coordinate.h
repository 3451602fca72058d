#pragma once
// A position on the earth in decimal degrees. The stand-in map service and the location source use the
// same datum, so a fix is sent to the service as it is reported.

namespace plat {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

}  // namespace plat
