/*
 * Registers a new account in two server round trips. btClick validates the mobile number and
 * password, then sendStep sends a "query". mcallback reads the answer according to step_ and calls
 * reg, which sends an "add" with the registration time, when the number has no account. On success
 * it pushes the login screen with the number filled in.
 */
#include "account/RegisterViewController.h"

#include "account/AccountForm.h"
#include "account/LoginViewController.h"
#include "parcel/MobileNumber.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(RegisterViewController)

namespace {
constexpr char kServiceCode[] = "AppUser";
// The server's answer to "query" for a number with no account.
constexpr char kNoAccountCode[] = "8004";
constexpr char kFailed[] = "注册失败！";
}  // namespace

RegisterViewController::RegisterViewController() {
    bindOutlet("nameEdit", nameEdit_);
    bindOutlet("passwEdit", passwEdit_);
    bindAction("btClick:", [this](plat::Control& sender) { btClick(sender); });
}

bool RegisterViewController::isTel(const std::string& text) { return MobileNumber::isTel(text); }

bool RegisterViewController::isPassword(const std::string& text) { return AccountForm::isPassword(text); }

void RegisterViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    appUser_ = std::make_shared<AppUser>();
    appUserReq_ = std::make_shared<AppUserReq>();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "注册", [this] { back(); });
}

// Field values are kept in mobile_ and password_, so both steps send the same ones.
void RegisterViewController::btClick(plat::Control&) {
    mobile_ = nameEdit_->text();
    password_ = passwEdit_->text();
    if (!isTel(mobile_)) {
        showAlert("手机号码格式错误!");
        return;
    }
    if (!isPassword(password_)) {
        showAlert("请填写6-12位由字母和数字组成的密码！");
        return;
    }
    sendStep("query");
}

void RegisterViewController::reg() {
    std::string regTime = plat::DateFormatter("yyyy-MM-dd|HH:mm:ss").format(plat::Clock::seconds());
    appUser_->regTime = regTime;
    sendStep("add");
}

void RegisterViewController::sendStep(const std::string& step) {
    appUserReq_->opType = step;
    // step_ records which reply mcallback should expect next.
    step_ = step;
    // The mobile number doubles as the account id.
    appUser_->customer = mobile_;
    appUser_->mobile = mobile_;
    appUser_->password = password_;
    appUserReq_->appUser = appUser_;
    send(*appUserReq_, kServiceCode);
}

void RegisterViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // A reply arriving before any step was sent is ignored.
    if (step_.empty()) return;
    if (AccountForm::transferFailed(reply)) {
        showAlert(kFailed);
        return;
    }
    if (step_ == "query") {
        const std::optional<std::string> code = AccountForm::answerCode(object);
        // No answer code is a failure; 8004 means the number is free and registration follows; any
        // other code means the account exists.
        if (!code) {
            showAlert(kFailed);
        } else if (*code == kNoAccountCode) {
            reg();
        } else {
            showAlert("该用户已经存在!");
        }
        return;
    }
    // Only the add reply reaches here, and it needs a message of exactly "成功".
    if (ReplyJson::textOrEmpty(object, "message") != "成功") {
        showAlert(kFailed);
        return;
    }
    showAlert("注册成功，正在跳转登录页面...");
    auto login = std::make_shared<LoginViewController>();
    login->setTellString(mobile_);
    // Outside a navigation stack the success notice shows but no login screen opens.
    if (auto* stack = navigationController()) stack->pushViewController(login, true);
}

void RegisterViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}
