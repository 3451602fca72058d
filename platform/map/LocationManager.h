#pragma once
// Location permission. The desktop has no prompt of its own: a request made while nothing is decided
// yet is answered at once with the run's prompt answer (granted unless set otherwise), and every
// request is recorded. Without permission the location source delivers no fixes.

#include <string>
#include <vector>

#include "platform/ui/Object.h"

namespace plat {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

class LocationManager : public Object {
  public:
    static AuthorizationStatus authorizationStatus();
    static bool isAuthorized();

    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();

    // What the person answers to the next prompt; the status itself (tests, or a run without location).
    static void setPromptAnswer(bool grants);
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Every request so far: "always" or "whenInUse", in order.
    static std::vector<std::string> requests();
    // Back to undecided, granting, no requests.
    static void reset();

    // A map view's own request when it starts showing the user location.
    static void requestForMapView();

  private:
    static void request(const char* kind, AuthorizationStatus granted);
};

}  // namespace plat
