#pragma once
// Registration: asks the server whether the typed number already has an account and, when it has
// none, creates one with the typed password at once, within the same press. Success leads to a new
// login screen showing the number; the login state is not touched.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "service/AppUser.h"
#include "service/AppUserReq.h"
#include "shell/CurViewController.h"

class RegisterViewController : public CurViewController {
  public:
    RegisterViewController();

    void viewDidLoad() override;
    void btClick(plat::Control& sender);
    // The second request; sent only from the reply to the first.
    void reg();
    void mcallback(const std::string& reply) override;
    void back();

    static bool isTel(const std::string& text);
    static bool isPassword(const std::string& text);

  private:
    // Both requests carry the attempt's number and password; the step names the operation.
    void sendStep(const std::string& step);

    std::shared_ptr<plat::TextField> nameEdit_;
    std::shared_ptr<plat::TextField> passwEdit_;
    // The number and password of the last press; both requests of that press send them.
    std::string mobile_;
    std::string password_;
    // Names the request in flight: "" before the first press, then "query" or "add".
    std::string step_;
    // Reused by every request of the screen, so a field set once keeps its value until set again.
    std::shared_ptr<AppUser> appUser_;
    std::shared_ptr<AppUserReq> appUserReq_;
};
