#pragma once
// The login screen: sends the typed mobile number and password to the server's account service and,
// when the server accepts them, stores the login state and closes the stack that holds it. It is the
// only place where the login state is filled.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"
#include "service/AppUser.h"
#include "service/AppUserReq.h"
#include "shell/CurViewController.h"

class LoginViewController : public CurViewController {
  public:
    LoginViewController();

    // The number to show in the number field when the view loads (after registration or a reset).
    void setTellString(std::string tellString) { tellString_ = std::move(tellString); }

    void viewDidLoad() override;
    void lgIn(plat::Control& sender);
    void forgetClick(plat::Control& sender);
    void regist();
    void back();
    void mcallback(const std::string& reply) override;

    const std::shared_ptr<plat::TextField>& nameEdit() const { return nameEdit_; }
    const std::shared_ptr<plat::TextField>& passEdit() const { return passEdit_; }

  private:
    std::shared_ptr<plat::TextField> nameEdit_;
    std::shared_ptr<plat::TextField> passEdit_;
    std::optional<std::string> tellString_;
    // The number and password of the last attempt, and the records made for it.
    std::string mobile_;
    std::string password_;
    std::shared_ptr<AppUser> appUser_;
    std::shared_ptr<AppUserReq> appUserReq_;
};
