#pragma once
// An alert with no button that closes itself: a one-shot timer on the main run loop, carrying the
// alert as its user information, dismisses it (button 0, not animated) when it fires. The login
// request of the tab screens shows one while the login screen opens beneath it.

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"

class SelfClosingAlert {
  public:
    // Shows an alert with the title "" and the message; it closes after the seconds.
    static std::shared_ptr<plat::AlertView> show(std::string message, double seconds);
    // The timer's action: closes the alert it carries.
    static void timerFireMethod(plat::Timer& timer);
};
