#pragma once
// The second half of a password reset: the number that passed the SMS check stands in a field the
// customer cannot edit, and is the one sent with the new password typed twice. Success stores the
// new password and leads to a new login screen showing the number.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "service/AppUser.h"
#include "service/AppUserReq.h"
#include "shell/CurViewController.h"

class LoginViewController;

class ResetPasswordViewController : public CurViewController {
  public:
    ResetPasswordViewController();

    // The checked number; set before the view loads.
    void setTellString(std::string tellString) { tellString_ = std::move(tellString); }
    const std::string& tellString() const { return tellString_; }

    void viewDidLoad() override;
    void onClick(plat::Control& sender);
    void mcallback(const std::string& reply) override;
    void back();

    static bool isPassword(const std::string& text);

  private:
    std::shared_ptr<plat::TextField> tell_;
    std::shared_ptr<plat::TextField> newPass_;
    std::shared_ptr<plat::TextField> againPass_;
    std::string tellString_;
    // What the last press read.
    std::string mobile_;
    std::string password_;
    std::string again_;
    std::shared_ptr<AppUser> appUser_;
    std::shared_ptr<AppUserReq> appUserReq_;
    std::shared_ptr<LoginViewController> login_;
};
