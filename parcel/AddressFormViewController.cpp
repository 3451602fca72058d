/*
 * Holds the machinery that the new-address and edit-address forms share. The constructor binds the
 * interface file's outlets and actions, and loadForm must run before any save, because it creates
 * request_ and reads the customer and key. A save first calls readFields, then checkFields, then
 * builds an AddressBook with fieldsAddress and passes it to send. send and reloadBook each clear
 * reply_, call the client's send, and then read reply_, which mcallback fills before that send
 * returns. reloadBook replaces or empties the customer's local rows, and bookKnown calls it only
 * while the table reports the book as unknown.
 */
#include "parcel/AddressFormViewController.h"

#include <algorithm>

#include "parcel/AreaField.h"
#include "parcel/AreaText.h"
#include "parcel/MobileNumber.h"
#include "parcel/SenderAddressParams.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

namespace {
// These two numbers are passed to KeyboardLift: the step to begin, and the resting top to end,
// when editing of a field stops.
constexpr double kLiftStep = 30;
constexpr double kRestTop = 64;
// This is the "message" text that counts as acceptance; any other text, an empty one included,
// makes send answer Refused.
constexpr char kSuccess[] = "成功";
}  // namespace

// The toggle is held by reference, so each begin of editing flips the flag that the subclass owns,
// and its state carries over between screens of the same kind.
AddressFormViewController::AddressFormViewController(bool& pickerToggle) : pickerToggle_(pickerToggle) {
    bindOutlet("name", name_);
    bindOutlet("tell", tell_);
    bindOutlet("area", area_);
    bindOutlet("detail", detail_);
    bindOutlet("scrollview", scrollview_);
    bindAction("chooseArea:", [this](plat::Control& sender) { chooseArea(sender); });
    bindAction("doBegin:", [this](plat::Control& sender) { doBegin(sender); });
}

void AddressFormViewController::loadForm(const std::string& title) {
    ScreenWidth::fit(*view());
    // send and reloadBook dereference request_, so a save is only possible after loadForm has run.
    request_ = std::make_shared<SenderAddressBookReq>();
    CustomBarButtonItem::setScreenChrome(*this, title, [this] { back(); });
    KeyboardLift::prepare(*scrollview_);
    customer_ = LoginState::read(LoginState::kCustomer);
    // One key is taken per screen and is sent as phoneKey in every request, the query of
    // reloadBook included.
    pkey_ = mpubfun_->getRandnum();
}

void AddressFormViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}

void AddressFormViewController::popToList() { back(); }

void AddressFormViewController::doBegin(plat::Control&) {
    AreaField::beginEditing(pickerToggle_, *this, navigationController());
}

// The picker's text goes into the field as it stands; it only reaches areaString_ when readFields
// runs at the next save.
void AddressFormViewController::passValue(const std::string& value) { area_->setText(value); }

void AddressFormViewController::chooseArea(plat::Control&) {
    // A located address overwrites both the area and the street, even when the customer has
    // already typed them.
    locateMe_.start(view()->bounds().size, [this](const LocateMe::Address& address) {
        area_->setText(address.areaText());
        detail_->setText(address.street);
    });
}

void AddressFormViewController::textFieldDidBeginEditing(plat::TextField& textField) {
    KeyboardLift::begin(scrollview_.get(), *view(), textField.tag(), kLiftStep);
}

void AddressFormViewController::textFieldDidEndEditing(plat::TextField&) {
    KeyboardLift::end(*view(), kRestTop);
}

void AddressFormViewController::readFields() {
    nameString_ = name_->text();
    tellString_ = tell_->text();
    areaString_ = area_->text();
    detailString_ = detail_->text();
    // Every blank is removed from the street, so "Main St 5" becomes "MainSt5". The area keeps its
    // blanks, because they separate its parts.
    std::erase(detailString_, ' ');
}

std::vector<std::string> AddressFormViewController::areaParts() const { return AreaText::parts(areaString_); }

bool AddressFormViewController::checkFields() {
    // An area typed by hand without its three parts could not be sent as province, city and county.
    if (nameString_.empty() || areaString_.empty() || detailString_.empty() ||
        !AreaText::isComplete(areaString_)) {
        showAlert("请填写必填数据!");
        return false;
    }
    if (!MobileNumber::isTel(tellString_)) {
        showAlert("手机号码格式错误!");
        return false;
    }
    // The network is checked last, so field errors are still reported while offline.
    if (!kxcurl_->connectedToNetwork()) {
        std::make_shared<plat::AlertView>("温馨提示", "网络连接失败,请查看网络是否连接正常！", nullptr, "OK")
            ->show();
        return false;
    }
    return true;
}

SenderAddressRow AddressFormViewController::fieldsRow() const {
    return {nameString_, tellString_, areaString_, detailString_, flag_, num_, type_, customer_};
}

AddressBook AddressFormViewController::newAddress() const {
    AddressBook address;
    address.customer = customer_;
    address.addressType = type_;
    return address;
}

AddressBook AddressFormViewController::fieldsAddress() const {
    std::vector<std::string> parts = areaParts();
    AddressBook address = newAddress();
    address.linkMan = nameString_;
    // Indexing parts 0 to 2 relies on checkFields having required AreaText::isComplete, which
    // guarantees at least three parts.
    address.province = parts[0];
    address.city = parts[1];
    address.county = parts[2];
    address.address = detailString_;
    address.tel = tellString_;
    address.flag = flag_;
    address.id = num_;
    return address;
}

AddressFormViewController::Outcome AddressFormViewController::send(const std::string& state,
                                                                   const std::string& operation,
                                                                   const AddressBook& address) {
    // opType_ gets the caller's state name, while the server is sent the operation in
    // request_->opType.
    opType_ = state;
    request_->customer = customer_;
    request_->opType = operation;
    request_->phoneKey = pkey_;
    // The address is copied into a new shared record, so later changes to the caller's object do
    // not reach the request.
    request_->addressBooks = std::make_shared<AddressBook>(address);
    std::string params = SenderAddressParams::text(*mpubfun_, *request_, address);
    // Nothing sent: the save cannot go on, and the client has nothing to report either.
    if (params.empty()) return Outcome::NoReply;
    // Clearing reply_ first means a reply left over from an earlier request cannot be taken as
    // this one's answer.
    reply_.reset();
    sendText(params, SenderAddressParams::kService);
    if (!reply_) return Outcome::NoReply;
    // A reply without "message" gives empty text and so counts as Refused.
    return ReplyJson::textOrEmpty(*reply_, "message") == kSuccess ? Outcome::Accepted : Outcome::Refused;
}

void AddressFormViewController::mcallback(const std::string& reply) { reply_ = ReplyJson::parse(reply); }

void AddressFormViewController::reloadBook() {
    bool reloaded = false;
    // Without a network the client would add its own alert to the screen's; not asking says enough.
    if (kxcurl_->connectedToNetwork()) {
        opType_ = "query";
        *request_ = SenderAddressParams::query(customer_, pkey_);
        reply_.reset();
        // The call names the base class because this class's own three-argument send would
        // otherwise hide the base's overload.
        CurViewController::send(*request_, SenderAddressParams::kService);
        const ReplyJson::Json* data = reply_ ? plat::Json::member(*reply_, "data") : nullptr;
        // Only a list that the server gave as such is its book; anything else tells nothing.
        if (data != nullptr && data->is_array() && ReplyJson::textOrEmpty(*reply_, "message") == kSuccess) {
            // reloaded takes the answer of replaceCustomer, so a failed replacement also ends in
            // forgetCustomer.
            reloaded = SenderAddressTable::replaceCustomer(customer_, SenderAddressTable::fromServer(*data));
        }
    }
    // Every way of failing empties the customer's rows: no network, no reply, a refusal, or data
    // that is not an array.
    if (!reloaded) SenderAddressTable::forgetCustomer(customer_);
}

bool AddressFormViewController::bookKnown() {
    if (SenderAddressTable::bookUnknown()) reloadBook();
    // The flag is read again after the reload, because a failed reload leaves the book unknown.
    return !SenderAddressTable::bookUnknown();
}
