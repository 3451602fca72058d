#pragma once
// Locate-me of the send and address forms: on the customer's tap, an off-screen map view follows the
// user, and every later position fix is reverse-geocoded into an area (province, city, district) and
// a street that the form puts into its fields.
//
// The session itself is a LocateMeSession over the map and place-search kits; tests install an engine
// of their own with setEngine. A screen keeps one LocateMe as a member and stops it when the screen
// leaves the screen stack (the screen object itself may live on); each start() replaces the session
// before it.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

class LocateMe {
  public:
    // One reverse-geocode result that holds an address.
    struct Address {
        std::string province;
        std::string city;
        std::string district;
        // The street of the street number.
        std::string street;

        // Province, city and district joined by single blanks: the area text of the forms.
        std::string areaText() const { return province + " " + city + " " + district; }
    };
    using Handler = std::function<void(const Address& address)>;
    // Starts following the user with a map view of the size that is never put on screen, and calls the
    // handler on the main thread for every reverse-geocoded fix that holds an address. The session runs
    // until the returned object is released; the handler is never called after that.
    using Engine = std::function<std::shared_ptr<void>(plat::Size mapSize, Handler handler)>;

    // Installs an engine in place of the map kits' (an empty one goes back to them); returns the one before.
    static Engine setEngine(Engine engine);

    // Stops any session of this object and starts a new one.
    void start(plat::Size mapSize, Handler handler);
    void stop() { session_.reset(); }
    bool isRunning() const { return session_ != nullptr; }

  private:
    std::shared_ptr<void> session_;
};
