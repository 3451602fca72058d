#pragma once
// Process-wide settings of the map kits: the access key the map service checks, and the service's base
// address (the build setting kMapUrl unless changed, e.g. by a test pointing at its own server).

#include <string>

namespace plat {

class MapServices {
  public:
    static void setApiKey(std::string key);
    static std::string apiKey();

    static void setServiceUrl(std::string baseUrl);
    static std::string serviceUrl();
};

}  // namespace plat
