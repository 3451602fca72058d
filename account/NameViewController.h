/*
 * Declares the four overridden hooks, the two fields bound by outlet name, and newName_, which
 * holds the typed name from check through fillChange and storeChange.
 */
#pragma once
// Changes the customer's full name.

#include <memory>

#include "account/ProfileChangeViewController.h"
#include "platform/ui/TextField.h"

class NameViewController : public ProfileChangeViewController {
  public:
    NameViewController();

  protected:
    void fillFromLoginState() override;
    std::optional<std::string> check() override;
    void fillChange(AppUser& user) const override;
    void storeChange() const override;

  private:
    std::shared_ptr<plat::TextField> mrName_;
    std::shared_ptr<plat::TextField> zsName_;
    std::string newName_;
};
