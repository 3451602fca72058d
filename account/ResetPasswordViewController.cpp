/*
 * Drives the second step of a password reset. The constructor binds the three fields and the
 * button action by name. viewDidLoad fills the locked number field from tellString_. Each press
 * checks the typed passwords and sends one "upd" request. mcallback reads the reply and, on
 * success, stores the new password and pushes a login screen.
 */
#include "account/ResetPasswordViewController.h"

#include "account/AccountForm.h"
#include "account/LoginViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"
#include "shell/SelfClosingAlert.h"

PLAT_REGISTER_CLASS(ResetPasswordViewController)

ResetPasswordViewController::ResetPasswordViewController() {
    bindOutlet("tell", tell_);
    bindOutlet("newPass", newPass_);
    bindOutlet("againPass", againPass_);
    // The action name must match the one the loaded layout uses, or the press reaches nothing.
    bindAction("onClick:", [this](plat::Control& sender) { onClick(sender); });
}

bool ResetPasswordViewController::isPassword(const std::string& text) {
    return AccountForm::isPassword(text);
}

void ResetPasswordViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    appUser_ = std::make_shared<AppUser>();
    appUserReq_ = std::make_shared<AppUserReq>();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "重置密码", [this] { back(); });
    tell_->setText(tellString_);
    // Only the number that passed the SMS check may have its password reset.
    tell_->setEnabled(false);
}

void ResetPasswordViewController::onClick(plat::Control&) {
    // The number sent comes from tellString_, not from the field's text.
    mobile_ = tellString_;
    password_ = newPass_->text();
    again_ = againPass_->text();
    // The format is checked before the match, so an invalid password typed twice reports the
    // format error.
    if (!isPassword(password_)) {
        showAlert("请填写6-12位由字母和数字组成的密码！");
        return;
    }
    if (again_ != password_) {
        showAlert("确认密码填写错误！");
        return;
    }
    // The same AppUser object serves every press; every field the request needs is set again on
    // each press.
    appUser_->mobile = mobile_;
    appUser_->customer = mobile_;
    appUser_->password = password_;
    appUserReq_->opType = "upd";
    appUserReq_->appUser = appUser_;
    send(*appUserReq_, "AppUser");
}

void ResetPasswordViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // A missing message field reads as empty and so counts as a failure; only the exact success
    // text passes.
    if (ReplyJson::textOrEmpty(object, "message") != "成功") {
        showAlert("密码重置失败，请稍后再试！");
        return;
    }
    SelfClosingAlert::show("密码重置成功,跳转到登录页面...", 1.5);
    // Stored only after the server confirmed the change, so a failed reset leaves the saved
    // password alone.
    LoginState::updatePassword(password_);
    // Held in a member, so the pushed login screen stays owned by this screen.
    login_ = std::make_shared<LoginViewController>();
    login_->setTellString(mobile_);
    if (auto* stack = navigationController()) stack->pushViewController(login_, true);
}

void ResetPasswordViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}
