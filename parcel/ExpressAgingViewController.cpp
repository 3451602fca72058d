/*
 * Collects a sender and a destination area through ChooseAreaViewController and asks the server
 * for the delivery time between them. Each field's button pushes the picker with its own tag;
 * passValue tells the two answers apart by that tag, strips it and fills the matching field.
 * onclick splits both texts, puts the first two parts (province, city) into the request with the
 * phone key drawn at load, and sends it as "ExpressAgingQuery". mcallback shows the returned data
 * or an alert.
 */
#include "parcel/ExpressAgingViewController.h"

#include "parcel/AreaText.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ExpressAgingViewController)

ExpressAgingViewController::ExpressAgingViewController() {
    bindOutlet("sendEdit", sendEdit_);
    bindOutlet("destinationEdit", destinationEdit_);
    bindOutlet("result", result_);
    bindAction("sendAreaClick:", [this](plat::Control& sender) { sendAreaClick(sender); });
    bindAction("destinationClick:", [this](plat::Control& sender) { destinationClick(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

void ExpressAgingViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    // Request and key are made once per load and reused by every query from this screen.
    expressagingqueryreq_ = std::make_shared<ExpressAgingQueryReq>();
    pkey_ = mpubfun_->getRandnum();
    CustomBarButtonItem::setScreenChrome(*this, "时效查询", [this] { back(); });
}

void ExpressAgingViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
    dismissViewControllerAnimated(true);
}

void ExpressAgingViewController::openPicker(const std::string& tag) {
    auto picker = std::make_shared<ChooseAreaViewController>();
    picker->setDelegate(this);
    picker->setType(tag);
    if (auto* stack = navigationController()) stack->pushViewController(picker, true);
}

void ExpressAgingViewController::sendAreaClick(plat::Control&) { openPicker(kSenderTag); }

void ExpressAgingViewController::destinationClick(plat::Control&) { openPicker(kDestinationTag); }

void ExpressAgingViewController::passValue(const std::string& value) {
    // Any text without the sender tag is taken as the destination's.
    if (value.find(kSenderTag) != std::string::npos) {
        // withoutEvery removes each occurrence of the tag, leaving the area text alone.
        sendEdit_->setText(AreaText::withoutEvery(value, kSenderTag));
    } else {
        destinationEdit_->setText(AreaText::withoutEvery(value, kDestinationTag));
    }
}

void ExpressAgingViewController::onclick(plat::Control&) {
    sendString_ = sendEdit_->text();
    destinationString_ = destinationEdit_->text();
    // An area without a city (only a hand-made text can lack one) cannot be asked for either.
    if (!AreaText::hasParts(sendString_, 2) || !AreaText::hasParts(destinationString_, 2)) {
        showAlert("寄件地址和目的地都不能为空！");
        return;
    }
    // The check above is what makes parts 0 and 1 present in both lists.
    const std::vector<std::string> sender = AreaText::parts(sendString_);
    const std::vector<std::string> destination = AreaText::parts(destinationString_);
    expressagingqueryreq_->phoneKey = pkey_;
    expressagingqueryreq_->senderPorvince = sender[0];
    expressagingqueryreq_->senderCity = sender[1];
    expressagingqueryreq_->destinationProvince = destination[0];
    expressagingqueryreq_->destinationCity = destination[1];
    send(*expressagingqueryreq_, "ExpressAgingQuery");
}

void ExpressAgingViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    std::string data = ReplyJson::textOrEmpty(object, "data");
    // A success code with empty data, or with an empty JSON array "[]", counts as no result and
    // falls through to the alert.
    if (plat::Json::text(object, "code") == kSuccessCode && !data.empty() && data != "[]") {
        result_->setText("时效:" + data);
        return;
    }
    showAlert("暂无数据！");
}
