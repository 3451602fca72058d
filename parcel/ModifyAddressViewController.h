#pragma once
// The form that edits one sender address, or deletes it with the right bar button. The list hands in
// the row's values before the view loads. A save changes the local row and sends "upd"; becoming the
// default is preceded by an "upd" that takes the flag from the previous default.

#include <string>

#include "parcel/AddressFormViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/Switch.h"

class ModifyAddressViewController : public AddressFormViewController {
  public:
    ModifyAddressViewController();

    // The tapped row, handed in by the list before the view loads.
    void setRow(const SenderAddressRow& row);

    void viewDidLoad() override;
    void switchAddress(plat::Control& sender);
    void onclick(plat::Control& sender);
    void delClick();

    const std::string& type() const { return type_; }
    const std::shared_ptr<plat::Switch>& switchFlag() const { return switchFlag_; }

    // The toggle shared by every edit screen; clear when the app starts.
    static bool& pickerToggle();

  private:
    std::shared_ptr<plat::Switch> switchFlag_;
};
