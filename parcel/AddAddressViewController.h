#pragma once
// The form that adds a sender address: stored in the local book and sent to the server as "add". The
// customer's first address is the default whatever the switch shows; a new default is preceded by an
// "upd" that tells the server the previous default is one no longer.

#include "parcel/AddressFormViewController.h"
#include "platform/ui/Control.h"

class AddAddressViewController : public AddressFormViewController {
  public:
    AddAddressViewController();

    void viewDidLoad() override;
    void switchArea(plat::Control& sender);
    void onclick(plat::Control& sender);

    // The toggle shared by every new-address screen; clear when the app starts.
    static bool& pickerToggle();

  private:
    // The local step: answers whether the save goes on to the "add" request.
    bool addaddress();
};
