#pragma once
// What the new-address and edit-address forms share: the four fields in a scroll view, the area
// picker on every other begin of editing of the area field, locate-me, the keyboard lift, the checks
// of a save and the requests of the service "SenderAddressBook", each carrying one address.
//
// A save runs to its end inside one tap: each request's reply arrives before the send returns, so the
// save reads the outcome and goes on, or stops. A write that the server refused, or whose reply never
// came, may have left the server with anything between the old book and the new one, so the local
// book is then taken from the server again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parcel/SenderAddressTable.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "service/AddressBook.h"
#include "service/SenderAddressBookReq.h"
#include "shell/CurViewController.h"
#include "shell/LocateMe.h"
#include "shell/PassValueDelegate.h"
#include "shell/ReplyJson.h"

class AddressFormViewController : public CurViewController, public PassValueDelegate {
  public:
    // How a request ended: the server said "成功", the server said anything else (the client's failure
    // reply included), or no reply came (no network: the client showed its own alert).
    enum class Outcome { Accepted, Refused, NoReply };

    // pickerToggle: the toggle of this kind of screen, which outlives the screen.
    explicit AddressFormViewController(bool& pickerToggle);

    void back();
    void didLeaveScreenStack() override { locateMe_.stop(); }
    void doBegin(plat::Control& sender);
    void passValue(const std::string& value) override;
    void chooseArea(plat::Control& sender);
    void textFieldDidBeginEditing(plat::TextField& textField) override;
    void textFieldDidEndEditing(plat::TextField& textField) override;
    void mcallback(const std::string& reply) override;

    const std::string& customer() const { return customer_; }
    const std::string& flag() const { return flag_; }
    const std::string& num() const { return num_; }
    // The request in flight, or the last one sent; never sent itself.
    const std::string& opType() const { return opType_; }
    const std::shared_ptr<plat::TextField>& nameField() const { return name_; }
    const std::shared_ptr<plat::TextField>& tellField() const { return tell_; }
    const std::shared_ptr<plat::TextField>& areaField() const { return area_; }
    const std::shared_ptr<plat::TextField>& detailField() const { return detail_; }
    const LocateMe& locateMe() const { return locateMe_; }

  protected:
    // The common part of both forms' viewDidLoad, after the base class's.
    void loadForm(const std::string& title);

    // The fields as a save reads them: the street without any blank.
    void readFields();
    // The checks of a save, in order, each with its alert; the area needs its three parts.
    bool checkFields();
    // The fields as a row of the table, with the screen's own flag, id, type and customer.
    SenderAddressRow fieldsRow() const;
    // The province, city and county of the area text.
    std::vector<std::string> areaParts() const;
    // A fresh address record for the customer with the address type.
    AddressBook newAddress() const;
    // The address of the fields, with the screen's flag and id, as the server gets it.
    AddressBook fieldsAddress() const;
    // Sends one address with the operation; state names the request for the reply.
    Outcome send(const std::string& state, const std::string& operation, const AddressBook& address);
    // After a write that was sent and not accepted: the customer's local rows become the server's book.
    // When the server cannot be asked, the customer's rows are emptied, so that the list asks for them
    // on its next appearance, and every save asks for them before it reads the book.
    void reloadBook();
    // Whether a save may read the local book: after an emptying for want of the server, only once the
    // server has been asked.
    bool bookKnown();
    void popToList();

    std::shared_ptr<plat::TextField> name_;
    std::shared_ptr<plat::TextField> tell_;
    std::shared_ptr<plat::TextField> area_;
    std::shared_ptr<plat::TextField> detail_;
    std::shared_ptr<plat::ScrollView> scrollview_;

    std::string customer_;
    std::string pkey_;
    std::string flag_ = "0";
    std::string type_ = SenderAddressTable::kSenderType;
    std::string nameString_;
    std::string tellString_;
    std::string areaString_;
    std::string detailString_;
    std::string num_;
    std::string opType_;
    std::shared_ptr<SenderAddressBookReq> request_;
    LocateMe locateMe_;

  private:
    bool& pickerToggle_;
    std::optional<ReplyJson::Json> reply_;
};
