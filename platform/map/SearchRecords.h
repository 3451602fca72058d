/*
 * Value types copied into each search's closures and handed back to the delegate, the request
 * beside the address or places read for it.
 */
#pragma once
// The requests and answers of the place-search client.

#include <string>

#include "platform/map/Coordinate.h"

namespace plat {

struct ReGeocodeRequest {
    Coordinate location;
    int radius = 1000;  // metres
    bool requireExtension = false;
};

struct PlaceAroundRequest {
    // Left empty, the place search sends no keyword parameter.
    std::string keywords;
    Coordinate location;
    int radius = 3000;  // metres
    bool requireExtension = false;
};

struct StreetNumber {
    std::string street;
    std::string number;
};

struct AddressComponent {
    std::string province;
    std::string city;
    std::string district;
    StreetNumber streetNumber;
};

struct ReGeocode {
    std::string formattedAddress;
    AddressComponent addressComponent;
};

struct Place {
    std::string name;
    std::string address;
    Coordinate location;
};

}  // namespace plat
