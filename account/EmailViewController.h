/*
 * Declares the e-mail change screen, which supplies an address field, its format check and what to
 * send and store to the shared profile-change flow.
 */
#pragma once
// Changes the customer's e-mail address, edited in place.

#include <memory>
#include <string>

#include "account/ProfileChangeViewController.h"
#include "platform/ui/TextField.h"

class EmailViewController : public ProfileChangeViewController {
  public:
    EmailViewController();

    static bool isEmail(const std::string& text);

  protected:
    void fillFromLoginState() override;
    std::optional<std::string> check() override;
    void fillChange(AppUser& user) const override;
    void storeChange() const override;

  private:
    std::shared_ptr<plat::TextField> emailField_;
    std::string newEmail_;
};
