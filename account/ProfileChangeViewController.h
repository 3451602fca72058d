#pragma once
// What the name, e-mail and password change screens share. Each reads the login state once, when its
// view loads, checks its input, sends the whole account record with the one changed value and, when
// the server accepts it, says so, updates that value in the login state and goes back. A subclass
// names its texts and supplies the check, the changed value and its update.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "service/AppUser.h"
#include "service/AppUserReq.h"
#include "shell/CurViewController.h"

class ProfileChangeViewController : public CurViewController {
  public:
    struct Texts {
        std::string title;
        std::string success;
        std::string failure;
        // Pushed screens pop; a screen at the root of its own stack closes the stack.
        bool closesStack = false;
    };

    explicit ProfileChangeViewController(Texts texts);

    void viewDidLoad() override;
    void btClick(plat::Control& sender);
    void mcallback(const std::string& reply) override;
    void back();

  protected:
    // Runs once the login state has been read, at loading.
    virtual void fillFromLoginState() {}
    // Reads the input; the alert of the first check that fails, or nothing.
    virtual std::optional<std::string> check() = 0;
    // Puts the new value into the record that goes to the server.
    virtual void fillChange(AppUser& user) const = 0;
    // Stores the new value after the server accepted it.
    virtual void storeChange() const = 0;

    // The login state as read when the view loaded.
    std::string customer_;
    std::string userName_;
    std::string mobile_;
    std::string email_;

  private:
    Texts texts_;
    std::shared_ptr<AppUser> appUser_;
    std::shared_ptr<AppUserReq> appUserReq_;
};
