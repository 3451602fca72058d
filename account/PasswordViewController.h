#pragma once
// Changes the password of the logged-in customer, who must first type the one stored at login.

#include <memory>
#include <string>

#include "account/ProfileChangeViewController.h"
#include "platform/ui/TextField.h"

class PasswordViewController : public ProfileChangeViewController {
  public:
    PasswordViewController();

    static bool isPassword(const std::string& text);

  protected:
    void fillFromLoginState() override;
    std::optional<std::string> check() override;
    void fillChange(AppUser& user) const override;
    void storeChange() const override;

  private:
    std::shared_ptr<plat::TextField> oldPassWord_;
    std::shared_ptr<plat::TextField> passWordNew_;
    std::shared_ptr<plat::TextField> againPass_;
    // The stored password, read when the view loaded.
    std::string storedPassword_;
    std::string newPassword_;
};
