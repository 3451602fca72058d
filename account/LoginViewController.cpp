/*
 * Runs the login screen. It checks that both fields are filled and sends an account "query"
 * carrying the number and password. The reply is accepted only with the success code and a data
 * object holding a non-empty customer. Acceptance stores the login state with the typed password
 * and dismisses the screen. The bar button and the forgot-password control push registration and
 * reset onto the navigation stack.
 */
#include "account/LoginViewController.h"

#include "account/ForgetViewController.h"
#include "account/RegisterViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(LoginViewController)

namespace {
constexpr char kFailed[] = "登录失败，请稍后再试！";
}

LoginViewController::LoginViewController() {
    bindOutlet("nameEdit", nameEdit_);
    bindOutlet("passEdit", passEdit_);
    bindAction("lgIn:", [this](plat::Control& sender) { lgIn(sender); });
    bindAction("forgetClick:", [this](plat::Control& sender) { forgetClick(sender); });
}

void LoginViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "登陆", [this] { back(); });
    CustomBarButtonItem::setRightItemWithTarget(
        navigationItem(), this, "regist", [this](plat::Control&) { regist(); }, "注册");
    // With no number handed over, the field starts empty.
    if (!tellString_) tellString_ = "";
    nameEdit_->setText(*tellString_);
}

void LoginViewController::lgIn(plat::Control&) {
    mobile_ = nameEdit_->text();
    password_ = passEdit_->text();
    // Only emptiness is checked here; the number's format is left to the server.
    if (mobile_.empty()) {
        showAlert("请输入手机号码！");
        return;
    }
    if (password_.empty()) {
        showAlert("请输入密码！");
        return;
    }
    // New records are made on each attempt, so nothing from an earlier attempt leaks into this
    // one.
    appUser_ = std::make_shared<AppUser>();
    appUser_->customer = mobile_;
    appUser_->mobile = mobile_;
    appUser_->password = password_;
    appUserReq_ = std::make_shared<AppUserReq>();
    appUserReq_->opType = "query";
    appUserReq_->appUser = appUser_;

    send(*appUserReq_, "AppUser");
}

void LoginViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    const ReplyJson::Json* data = ReplyJson::object(object, "data");
    // An accepted login without an account id would leave nobody logged in: it counts as refused.
    bool accepted = plat::Json::text(object, "code") == kSuccessCode && data != nullptr &&
                    !ReplyJson::textOrEmpty(*data, LoginState::kCustomer).empty();
    if (!accepted) {
        // A failed transfer, text that is not JSON and a refusal without a reason all have no message.
        const std::string message = ReplyJson::textOrEmpty(object, "message");
        // A server reason is shown as sent; with none, the general failure text is shown.
        showAlert(message.empty() ? kFailed : message);
        return;
    }
    // The password stored is the one from the last press, since the reply does not carry it.
    LoginState::storeAfterLogin(*data, password_);
    dismissViewControllerAnimated(true);
}

void LoginViewController::forgetClick(plat::Control&) {
    // Outside a navigation stack the press does nothing.
    if (auto* stack = navigationController()) {
        stack->pushViewController(std::make_shared<ForgetViewController>(), true);
    }
}

void LoginViewController::regist() {
    if (auto* stack = navigationController()) {
        stack->pushViewController(std::make_shared<RegisterViewController>(), true);
    }
}

void LoginViewController::back() { dismissViewControllerAnimated(true); }
