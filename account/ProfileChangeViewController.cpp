/*
 * Implements the shared change flow: btClick runs the subclass check and builds and sends the
 * update. mcallback then shows the outcome, stores the change and goes back.
 */
#include "account/ProfileChangeViewController.h"

#include "account/AccountForm.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

ProfileChangeViewController::ProfileChangeViewController(Texts texts) : texts_(std::move(texts)) {
    bindAction("btClick:", [this](plat::Control& sender) { btClick(sender); });
}

void ProfileChangeViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    appUser_ = std::make_shared<AppUser>();
    appUserReq_ = std::make_shared<AppUserReq>();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, texts_.title, [this] { back(); });
    customer_ = LoginState::read(LoginState::kCustomer);
    userName_ = LoginState::read(LoginState::kUserName);
    mobile_ = LoginState::read(LoginState::kMobile);
    email_ = LoginState::read(LoginState::kEmail);
    fillFromLoginState();
}

void ProfileChangeViewController::btClick(plat::Control&) {
    if (std::optional<std::string> refusal = check()) {
        showAlert(std::move(*refusal));
        return;
    }
    // The record starts from the values read at loading; fillChange then overwrites only the
    // changed one.
    appUser_->customer = customer_;
    appUser_->mobile = mobile_;
    appUser_->userName = userName_;
    appUser_->email = email_;
    fillChange(*appUser_);
    appUserReq_->appUser = appUser_;
    appUserReq_->opType = "upd";
    send(*appUserReq_, "AppUser");
}

void ProfileChangeViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // Any reply whose message is not exactly "成功" counts as failure, and the login state is left
    // as it was.
    if (ReplyJson::textOrEmpty(object, "message") != "成功") {
        showAlert(texts_.failure);
        return;
    }
    showAlert(texts_.success);
    // The login state is written only after the server accepted, and then the screen closes.
    storeChange();
    back();
}

void ProfileChangeViewController::back() {
    if (texts_.closesStack) {
        dismissViewControllerAnimated(true);
    } else if (auto* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
