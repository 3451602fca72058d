#include "account/FeedbackViewController.h"

#include <cmath>

#include "account/ComplainViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(FeedbackViewController)

namespace {
constexpr char kSuccessCode[] = "1000";
}

FeedbackViewController::FeedbackViewController() {
    bindOutlet("nameEdit", nameEdit_);
    bindOutlet("tellEdit", tellEdit_);
    bindOutlet("feedbackEdit", feedbackEdit_);
    bindOutlet("scrollview", scrollview_);
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

void FeedbackViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    complaintreq_ = std::make_shared<ComplaintReq>();
    addressbook_ = std::make_shared<AddressBook>();
    CustomBarButtonItem::setScreenChrome(*this, "意见反馈", [this] { back(); });
    customer_ = LoginState::read(LoginState::kCustomer);
    tellString_ = LoginState::read(LoginState::kMobile);
    if (tellEdit_) tellEdit_->setText(tellString_);
    if (scrollview_) {
        plat::Rect screen = plat::Screen::mainScreen().bounds();
        scrollview_->setFrame({0, 0, std::trunc(screen.width()), std::trunc(screen.height())});
        scrollview_->setBackgroundColor(plat::Color::white());
        scrollview_->setContentSize({scrollview_->frame().width(), 2 * scrollview_->frame().height()});
    }
}

void FeedbackViewController::back() { dismissViewControllerAnimated(true); }

bool FeedbackViewController::isTel(const std::string& text) { return ComplainViewController::isTel(text); }

void FeedbackViewController::showAlert(std::string message) {
    std::make_shared<plat::AlertView>("", std::move(message), nullptr, "OK")->show();
}

void FeedbackViewController::onclick(plat::Control&) {
    nameString_ = nameEdit_ ? nameEdit_->text() : "";
    tellString_ = tellEdit_ ? tellEdit_->text() : "";
    feedbackString_ = feedbackEdit_ ? feedbackEdit_->text() : "";
    if (nameString_.empty() || feedbackString_.empty()) {
        showAlert("请填写所有内容！");
        return;
    }
    if (!isTel(tellString_)) {
        showAlert("联系电话格式错误！");
        return;
    }
    complaintreq_->customer = customer_;
    complaintreq_->content = feedbackString_;
    complaintreq_->tel = tellString_;
    complaintreq_->complaintType = "建议";
    addressbook_->linkMan = nameString_;
    addressbook_->tel = tellString_;
    complaintreq_->addressBook = addressbook_;

    std::string json = mpubfun_->stringFormObject(*complaintreq_);
    if (json.empty()) return;
    kxcurl_->getHtml(mpubfun_->encodeURL(json, "Complaint"));
}

void FeedbackViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    if (ReplyJson::textOrEmpty(object, "code") == kSuccessCode) {
        showAlert("意见提交成功！");
        dismissViewControllerAnimated(true);
        return;
    }
    showAlert("意见提交失败！");
}

void FeedbackViewController::textViewDidBeginEditing(plat::TextView& textView) {
    if (scrollview_) KeyboardLift::begin(scrollview_.get(), *view(), textView.tag(), kTextStep);
}

void FeedbackViewController::textViewDidEndEditing(plat::TextView&) {
    KeyboardLift::end(*view(), kTextRestTop);
}
