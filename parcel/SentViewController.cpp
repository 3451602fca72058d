/*
 * Form screen for sending a parcel. The constructor binds outlets and actions by name, and
 * viewDidLoad creates the request objects and sets type, status and customer. The fields are
 * filled by typing, by nameClick from the default address, by addressClick from the location, or
 * by the picker through dobegin and passValue. onclick reads the four fields, checks them, fills
 * the AddressBook and AppOrder under AppOrderReq, and sends it. mcallback, on a success message,
 * stores the order through insert and pushes the order list. The same request objects are refilled
 * by every submit.
 */
#include "parcel/SentViewController.h"

#include "BuildSettings.h"
#include "parcel/AreaField.h"
#include "parcel/AreaText.h"
#include "parcel/MobileNumber.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/OrderListTable.h"
#include "parcel/SenderAddressTable.h"
#include "parcel/TimeStampNumber.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"
#include "shell/SelfClosingAlert.h"

PLAT_REGISTER_CLASS(SentViewController)

namespace {
// Underline pictures for the chosen and the plain tab.
constexpr char kChosenLine[] = "Bund.bundle/images/blue.png";
constexpr char kPlainLine[] = "Bund.bundle/images/textview_line.png";
// Passed to KeyboardLift::begin with the editing field's tag; kRestTop is where KeyboardLift::end
// puts the form back.
constexpr double kLiftStep = 30;
// The form's rest position sits one point below the bar.
constexpr double kRestTop = 65;
}  // namespace

SentViewController::SentViewController() {
    bindOutlet("scrollview", scrollview_);
    bindOutlet("onLineView", onLineView_);
    bindOutlet("telView", telView_);
    bindOutlet("onLineBc", onLineBc_);
    bindOutlet("telBC", telBC_);
    bindOutlet("name", name_);
    bindOutlet("tel", tel_);
    bindOutlet("address", address_);
    bindOutlet("detail", detail_);
    bindAction("onLine:", [this](plat::Control& sender) { onLine(sender); });
    bindAction("tel:", [this](plat::Control& sender) { tel(sender); });
    bindAction("telClick:", [this](plat::Control& sender) { telClick(sender); });
    bindAction("nameClick:", [this](plat::Control& sender) { nameClick(sender); });
    bindAction("addressClick:", [this](plat::Control& sender) { addressClick(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
    bindAction("dobegin:", [this](plat::Control& sender) { dobegin(sender); });
}

// A function-local static: one toggle for every instance, false until first changed.
bool& SentViewController::pickerToggle() {
    static bool toggle = false;
    return toggle;
}

void SentViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    // Created on each load and refilled by every onclick before sending.
    appOrder_ = std::make_shared<AppOrder>();
    appOrderReq_ = std::make_shared<AppOrderReq>();
    addressBook_ = std::make_shared<AddressBook>();
    CustomBarButtonItem::setScreenChrome(*this, "我要寄件", [this] { back(); });
    KeyboardLift::prepare(*scrollview_);
    type_ = SenderAddressTable::kSenderType;
    // Every order is sent and stored with this status, which is the first entry of the order
    // detail screen's progress table.
    status_ = "已接单";
    // The customer is read once at load, so a later change of login is not seen by this screen.
    customer_ = LoginState::read(LoginState::kCustomer);
}

void SentViewController::onLine(plat::Control&) {
    // onLine and tel mirror each other: each shows its own view with the blue line and hides the
    // other.
    onLineBc_->setImage(plat::Image::imageNamed(kChosenLine));
    telBC_->setImage(plat::Image::imageNamed(kPlainLine));
    onLineView_->setHidden(false);
    telView_->setHidden(true);
}

void SentViewController::tel(plat::Control&) {
    onLineBc_->setImage(plat::Image::imageNamed(kPlainLine));
    telBC_->setImage(plat::Image::imageNamed(kChosenLine));
    onLineView_->setHidden(true);
    telView_->setHidden(false);
}

void SentViewController::telClick(plat::Control&) {
    // Each tap adds another web view to the screen's view.
    auto webView = std::make_shared<plat::WebView>();
    webView->loadRequest(std::string("tel:") + build_settings::kHotline);
    view()->addSubview(webView);
}

void SentViewController::nameClick(plat::Control&) {
    auto rows = SenderAddressTable::defaults(customer_, type_);
    // A failed query and a book without a default both give the same alert.
    if (!rows || rows->empty()) {
        showAlert("地址库没有设置默认地址,请在寄件地址中设置!");
        return;
    }
    // With several defaults, the values of the last one are left in the fields.
    for (const SenderAddressRow& row : *rows) {
        nameString_ = row.linkMan;
        telString_ = row.tell;
        addressString_ = row.area;
        detailString_ = row.detail;
        name_->setText(nameString_);
        tel_->setText(telString_);
        address_->setText(addressString_);
        detail_->setText(detailString_);
    }
}

void SentViewController::addressClick(plat::Control&) {
    // Only the stored strings are cleared; the text fields keep their text until the callback sets
    // them.
    addressString_.clear();
    detailString_.clear();
    // The callback captures this; didLeaveScreenStack stops locateMe_ when the screen leaves the
    // stack.
    locateMe_.start(view()->bounds().size, [this](const LocateMe::Address& found) {
        addressString_ = found.areaText();
        detailString_ = found.street;
        address_->setText(addressString_);
        detail_->setText(detailString_);
    });
}

void SentViewController::dobegin(plat::Control&) {
    // The shared toggle is passed by reference, so the picker code can change it for every send
    // screen.
    AreaField::beginEditing(pickerToggle(), *this, navigationController());
}

// Sets only the field text; addressString_ is read from the field again on submit.
void SentViewController::passValue(const std::string& value) { address_->setText(value); }

void SentViewController::textFieldDidBeginEditing(plat::TextField& textField) {
    KeyboardLift::begin(scrollview_.get(), *view(), textField.tag(), kLiftStep);
}

void SentViewController::textFieldDidEndEditing(plat::TextField&) { KeyboardLift::end(*view(), kRestTop); }

void SentViewController::onclick(plat::Control&) {
    // The fields, not the stored strings, are what gets submitted, so hand edits after a fill
    // count.
    nameString_ = name_->text();
    telString_ = tel_->text();
    addressString_ = address_->text();
    detailString_ = detail_->text();

    // An area typed by hand without its three parts could not be sent as province, city and county.
    if (nameString_.empty() || addressString_.empty() || detailString_.empty() ||
        !AreaText::isComplete(addressString_)) {
        showAlert("请填写必填数据!");
        return;
    }
    // Checked after the required fields, so a blank form gets the required-fields alert first.
    if (!MobileNumber::isTel(telString_)) {
        showAlert("手机号码格式错误!");
        return;
    }

    appOrder_->customer = customer_;
    // Kept in orderNO_, so insert stores the same number that was sent.
    orderNO_ = TimeStampNumber::make() + "APP_CUS";
    appOrder_->orderno = orderNO_;
    appOrder_->status = status_;
    // Indexes 0 to 2 are read, relying on the isComplete check above.
    const std::vector<std::string> parts = AreaText::parts(addressString_);
    addressBook_->address = detailString_;
    addressBook_->province = parts[0];
    addressBook_->city = parts[1];
    addressBook_->county = parts[2];
    addressBook_->tel = telString_;
    addressBook_->customer = customer_;
    addressBook_->linkMan = nameString_;
    appOrder_->addressBook = addressBook_;
    appOrderReq_->appOrder = appOrder_;

    // The server's reply comes back through mcallback.
    send(*appOrderReq_, "AppOrder");
}

void SentViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // Any other message, including an unparsable reply, ends here silently: no alert and nothing
    // stored.
    if (ReplyJson::textOrEmpty(object, "message") != "成功") return;
    SelfClosingAlert::show("订单提交成功,跳转到我的订单中查找...", 1.5);
    // Stores the strings and order number from the last onclick.
    insert();
    if (auto* stack = navigationController()) {
        stack->pushViewController(std::make_shared<MyOrderViewController>(), true);
    }
}

void SentViewController::insert() {
    // This is the datetime text that OrderListTable::between compares.
    std::string now = plat::DateFormatter("yyyy-MM-dd HH:mm:ss").format(plat::Clock::seconds());
    // A failed insert is not reported: the order list opens all the same.
    (void)OrderListTable::insert(
        {orderNO_, addressString_, nameString_, telString_, detailString_, customer_, status_, now});
}

// Dismisses the screen rather than popping it from a navigation stack, as the order detail screen
// does.
void SentViewController::back() { dismissViewControllerAnimated(true); }
