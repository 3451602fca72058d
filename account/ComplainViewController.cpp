/*
 * Runs the complaint form. Outlets and actions are bound at construction. Loading creates the
 * request records and fills the contact phone and customer from the login state. The submit press
 * reads every field into the string members, checks them, fills the address book and complaint
 * request, and sends them to the "Complaint" service. The reply comes back through mcallback. The
 * area text can come from the area picker (passValue) or from locate-me results (chooseArea).
 */
#include "account/ComplainViewController.h"

#include <vector>

#include "account/AccountForm.h"
#include "parcel/AreaText.h"
#include "parcel/BillHistory.h"
#include "parcel/MobileNumber.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ComplainViewController)

namespace {
constexpr char kAllFieldsNeeded[] = "请填写所有内容！";

// One flag for the whole process, not one per form, so a second complaint form sees the state the
// first one left.
bool& toggle() {
    static bool set = false;
    return set;
}

}  // namespace

ComplainViewController::ComplainViewController() {
    bindOutlet("scrollview", scrollview_);
    bindOutlet("billcode", billcode_);
    bindOutlet("tell", tell_);
    bindOutlet("linkMan", linkMan_);
    bindOutlet("phone", phone_);
    bindOutlet("area", area_);
    bindOutlet("detail", detail_);
    bindOutlet("complain", complain_);
    // The bound selector names must match the actions named in the interface file.
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
    bindAction("doBegin:", [this](plat::Control& sender) { doBegin(sender); });
    bindAction("chooseArea:", [this](plat::Control& sender) { chooseArea(sender); });
}

bool ComplainViewController::pickerToggle() { return toggle(); }
void ComplainViewController::setPickerToggleForTesting(bool set) { toggle() = set; }

void ComplainViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    complaintreq_ = std::make_shared<ComplaintReq>();
    addressbook_ = std::make_shared<AddressBook>();
    CustomBarButtonItem::setScreenChrome(*this, "我要投诉", [this] { back(); });
    KeyboardLift::prepare(*scrollview_, 3);
    // The customer comes from the login state read at load; a later login while the form is open
    // is not picked up.
    customer_ = LoginState::read(LoginState::kCustomer);
    tellString_ = LoginState::read(LoginState::kMobile);
    tell_->setText(tellString_);
}

void ComplainViewController::back() { dismissViewControllerAnimated(true); }

// The picker hands its choice back here, replacing whatever area text was typed.
void ComplainViewController::passValue(const std::string& value) { area_->setText(value); }

void ComplainViewController::doBegin(plat::Control&) {
    // A start of editing that follows a picker opening only clears the flag, so the customer can
    // edit the chosen text by hand.
    if (toggle()) {
        toggle() = false;
        return;
    }
    // Without a navigation stack no picker opens and the flag stays clear, so every start of
    // editing tries again.
    auto* stack = navigationController();
    if (!stack) return;
    auto picker = std::make_shared<ChooseAreaViewController>();
    picker->setDelegate(this);
    stack->pushViewController(picker, true);
    toggle() = true;
}

bool ComplainViewController::isTel(const std::string& text) { return MobileNumber::isTel(text); }

bool ComplainViewController::isMailNO(const std::string& text) { return BillHistory::isMailNO(text); }

// Every press rereads all fields, so a correction made after a refused alert is what gets checked
// and sent.
void ComplainViewController::onclick(plat::Control&) {
    billcodeString_ = billcode_->text();
    tellString_ = tell_->text();
    linkManString_ = linkMan_->text();
    phoneString_ = phone_->text();
    areaString_ = area_->text();
    detailString_ = detail_->text();
    complainString_ = complain_->text();

    std::vector<std::string> parts = AreaText::parts(areaString_);
    // An area typed by hand without its city and county is as incomplete as an empty one.
    bool areaIncomplete = !AreaText::hasParts(areaString_, 3);
    // The empty checks run first, then the waybill, the contact phone and the recipient phone, in
    // that order. Only the first failure is shown.
    if (linkManString_.empty() || areaIncomplete || detailString_.empty() || complainString_.empty()) {
        showAlert(kAllFieldsNeeded);
        return;
    }
    if (!isMailNO(billcodeString_)) {
        showAlert("请输入12位运单号！");
        return;
    }
    if (!isTel(tellString_)) {
        showAlert("联系电话格式错误！");
        return;
    }
    if (!isTel(phoneString_)) {
        showAlert("收件人电话格式错误！");
        return;
    }

    // The three area parts are read only after the area check above has passed.
    complaintreq_->customer = customer_;
    addressbook_->province = parts[0];
    addressbook_->city = parts[1];
    addressbook_->county = parts[2];
    addressbook_->linkMan = linkManString_;
    addressbook_->tel = phoneString_;
    addressbook_->address = detailString_;
    complaintreq_->tel = tellString_;
    complaintreq_->billcode = billcodeString_;
    complaintreq_->content = complainString_;
    // The complaint type marks this request as a complaint; the feedback form sends a different
    // type to the same service.
    complaintreq_->complaintType = "投诉";
    complaintreq_->addressBook = addressbook_;

    // The same request and address book objects are reused on every press and overwritten field by
    // field.
    send(*complaintreq_, "Complaint");
}

void ComplainViewController::mcallback(const std::string& reply) {
    // The form stays open on refusal, so the customer can resend without retyping.
    AccountForm::answerComplaint(*this, reply, "投诉成功！", "投诉失败！");
}

void ComplainViewController::textFieldDidBeginEditing(plat::TextField& field) {
    // Fields and the text view use different steps and rest tops, kFieldStep and kFieldRestTop
    // against kTextStep and kTextRestTop.
    KeyboardLift::begin(scrollview_.get(), *view(), field.tag(), kFieldStep);
}

void ComplainViewController::textFieldDidEndEditing(plat::TextField&) {
    KeyboardLift::end(*view(), kFieldRestTop);
}

void ComplainViewController::textViewDidBeginEditing(plat::TextView& textView) {
    KeyboardLift::begin(scrollview_.get(), *view(), textView.tag(), kTextStep);
}

void ComplainViewController::textViewDidEndEditing(plat::TextView&) {
    KeyboardLift::end(*view(), kTextRestTop);
}

void ComplainViewController::chooseArea(plat::Control&) {
    // The callback keeps writing into the fields for every fix until locating stops when the
    // screen leaves the stack. It captures this, so it relies on that stop.
    locateMe_.start(view()->bounds().size, [this](const LocateMe::Address& address) {
        addressString_ = address.areaText();
        area_->setText(addressString_);
        detail_->setText(address.street);
    });
}
