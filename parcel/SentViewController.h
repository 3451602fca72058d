#pragma once
// Books a parcel pick-up: the sender's name, mobile number, area and street, typed, taken from the
// default sender address, from the area picker or from the current position, are sent as an order
// with a number the app makes. An accepted order is kept in the local order list and the customer's
// orders open. The second tab offers a call to the customer-service hotline instead.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "service/AddressBook.h"
#include "service/AppOrder.h"
#include "service/AppOrderReq.h"
#include "shell/CurViewController.h"
#include "shell/LocateMe.h"
#include "shell/PassValueDelegate.h"

class SentViewController : public CurViewController, public PassValueDelegate {
  public:
    SentViewController();

    void viewDidLoad() override;
    void onLine(plat::Control& sender);
    void tel(plat::Control& sender);
    void telClick(plat::Control& sender);
    void nameClick(plat::Control& sender);
    void addressClick(plat::Control& sender);
    void onclick(plat::Control& sender);
    void dobegin(plat::Control& sender);
    void passValue(const std::string& value) override;
    void textFieldDidBeginEditing(plat::TextField& textField) override;
    void textFieldDidEndEditing(plat::TextField& textField) override;
    void mcallback(const std::string& reply) override;
    void back();
    void didLeaveScreenStack() override { locateMe_.stop(); }

    const std::string& customer() const { return customer_; }
    const std::string& orderNO() const { return orderNO_; }
    const std::shared_ptr<AppOrderReq>& appOrderReq() const { return appOrderReq_; }
    const LocateMe& locateMe() const { return locateMe_; }
    const std::shared_ptr<plat::TextField>& nameField() const { return name_; }

    // The toggle shared by every send screen; clear when the app starts.
    static bool& pickerToggle();

  private:
    // The local record of an accepted order.
    void insert();

    std::shared_ptr<plat::ScrollView> scrollview_;
    std::shared_ptr<plat::View> onLineView_;
    std::shared_ptr<plat::View> telView_;
    std::shared_ptr<plat::ImageView> onLineBc_;
    std::shared_ptr<plat::ImageView> telBC_;
    std::shared_ptr<plat::TextField> name_;
    std::shared_ptr<plat::TextField> tel_;
    std::shared_ptr<plat::TextField> address_;
    std::shared_ptr<plat::TextField> detail_;

    std::string customer_;
    std::string type_;
    std::string status_;
    std::string nameString_;
    std::string telString_;
    std::string addressString_;
    std::string detailString_;
    std::string orderNO_;
    std::shared_ptr<AppOrderReq> appOrderReq_;
    std::shared_ptr<AppOrder> appOrder_;
    std::shared_ptr<AddressBook> addressBook_;
    LocateMe locateMe_;
};
