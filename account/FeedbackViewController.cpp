/*
 * Runs the feedback form. Loading creates the request records and fills the phone and customer
 * from the login state. The submit press rereads the fields, checks that the name and suggestion
 * are filled and the phone is valid, then sends a suggestion-type request to the same "Complaint"
 * service the complaint form uses. The reply closes the form on acceptance and leaves it open
 * otherwise.
 */
#include "account/FeedbackViewController.h"

#include "account/AccountForm.h"
#include "account/ComplainViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(FeedbackViewController)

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
    tellEdit_->setText(tellString_);
    KeyboardLift::prepare(*scrollview_);
}

void FeedbackViewController::back() { dismissViewControllerAnimated(true); }

// Uses the same phone rule as the complaint form, so both forms accept the same numbers.
bool FeedbackViewController::isTel(const std::string& text) { return ComplainViewController::isTel(text); }

void FeedbackViewController::onclick(plat::Control&) {
    nameString_ = nameEdit_->text();
    tellString_ = tellEdit_->text();
    feedbackString_ = feedbackEdit_->text();
    // The phone is not in the empty check; the format check below catches an empty one.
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
    // The suggestion type is what separates this request from a complaint at the shared service.
    complaintreq_->complaintType = "建议";
    // Only the contact name and phone go into the address book; its area and address keep whatever
    // they held before.
    addressbook_->linkMan = nameString_;
    addressbook_->tel = tellString_;
    complaintreq_->addressBook = addressbook_;

    // The request object lives across presses, so a resend after a refusal sends the same record
    // with freshly read fields.
    send(*complaintreq_, "Complaint");
}

void FeedbackViewController::mcallback(const std::string& reply) {
    AccountForm::answerComplaint(*this, reply, "意见提交成功！", "意见提交失败！");
}

void FeedbackViewController::textViewDidBeginEditing(plat::TextView& textView) {
    KeyboardLift::begin(scrollview_.get(), *view(), textView.tag(), kTextStep);
}

void FeedbackViewController::textViewDidEndEditing(plat::TextView&) {
    KeyboardLift::end(*view(), kTextRestTop);
}
