#pragma once
// The first half of a password reset: the customer proves the number is theirs with an SMS code. The
// get-code button asks whether the number has an account, starts a three-minute countdown on itself
// and has the server send the code; the submit button has the code checked and, when it passes,
// opens the reset screen for that number.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "service/AppUser.h"
#include "service/AppUserReq.h"
#include "shell/CurViewController.h"

class ResetPasswordViewController;

class ForgetViewController : public CurViewController {
  public:
    // Seconds before the get-code button may ask for another code.
    static constexpr int kCountdownSeconds = 180;

    ForgetViewController();

    void viewDidLoad() override;
    void codeClick(plat::Control& sender);
    void onclick(plat::Control& sender);
    void startTime();
    void mcallback(const std::string& reply) override;
    void back();

    static bool isTel(const std::string& text);

    const std::shared_ptr<plat::Button>& codeBt() const { return codeBt_; }

  private:
    void sendCode();
    void showCountdown(const std::string& seconds);
    void endCountdown();

    std::shared_ptr<plat::TextField> tellEdit_;
    std::shared_ptr<plat::TextField> codeEdit_;
    std::shared_ptr<plat::Button> codeBt_;
    // What the last press read.
    std::string mobile_;
    std::string code_;
    // Names the request in flight: "" before the first, then "query", "code" or "check".
    std::string step_;
    std::shared_ptr<AppUser> appUser_;
    std::shared_ptr<AppUserReq> appUserReq_;
    std::shared_ptr<ResetPasswordViewController> reset_;
};
