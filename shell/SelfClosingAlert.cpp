/*
 * Shows a buttonless alert and schedules a non-repeating timer that dismisses it. The alert rides
 * along as the timer's user information, so the timer side needs no other state.
 */
#include "shell/SelfClosingAlert.h"

std::shared_ptr<plat::AlertView> SelfClosingAlert::show(std::string message, double seconds) {
    auto alert = std::make_shared<plat::AlertView>("", std::move(message), nullptr, "");
    plat::Timer::scheduled(seconds, false, &SelfClosingAlert::timerFireMethod, alert);
    alert->show();
    return alert;
}

void SelfClosingAlert::timerFireMethod(plat::Timer& timer) {
    // A timer whose user information holds no alert does nothing.
    if (auto alert = std::static_pointer_cast<plat::AlertView>(timer.userInfo())) {
        alert->dismissWithClickedButtonIndex(0, false);
    }
}
