/*
 * Runs the SMS half of a password reset, with step_ recording which reply is expected. The
 * get-code press sends an account "query". If the number has an account, the screen starts the
 * countdown and asks for the code ("code"). The submit press asks the server to check the code
 * ("check"). Once the code passes, the reset screen opens for the number typed at submit. Each
 * send overwrites step_, so a reply is judged by whichever request was sent last.
 */
#include "account/ForgetViewController.h"

#include <cstdio>

#include "account/AccountForm.h"
#include "account/ResetPasswordViewController.h"
#include "parcel/MobileNumber.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchTimer.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "service/CheckIdentifyCodeReq.h"
#include "service/SendIdentifyCodeReq.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ForgetViewController)

namespace {
// The server's answer to "query" for a number that has an account.
constexpr char kHasAccountCode[] = "8005";
constexpr char kCodeFailed[] = "获取验证码失败，请重新获取！";
}  // namespace

ForgetViewController::ForgetViewController() {
    bindOutlet("tellEdit", tellEdit_);
    bindOutlet("codeEdit", codeEdit_);
    bindOutlet("codeBt", codeBt_);
    bindAction("codeClick:", [this](plat::Control& sender) { codeClick(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

bool ForgetViewController::isTel(const std::string& text) { return MobileNumber::isTel(text); }

void ForgetViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    appUser_ = std::make_shared<AppUser>();
    appUserReq_ = std::make_shared<AppUserReq>();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "忘记密码", [this] { back(); });
}

void ForgetViewController::codeClick(plat::Control&) {
    mobile_ = tellEdit_->text();
    if (!isTel(mobile_)) {
        showAlert("手机号码格式错误!");
        return;
    }
    // The mobile number fills both the customer and mobile fields, since the account is looked up
    // by its number.
    appUser_->customer = mobile_;
    appUser_->mobile = mobile_;
    appUserReq_->opType = "query";
    appUserReq_->appUser = appUser_;
    step_ = "query";
    send(*appUserReq_, "AppUser");
}

void ForgetViewController::onclick(plat::Control&) {
    code_ = codeEdit_->text();
    mobile_ = tellEdit_->text();
    if (!isTel(mobile_)) {
        showAlert("手机号码格式错误!");
        return;
    }
    if (code_.empty()) {
        showAlert("请填写验证码！");
        return;
    }
    // step_ is set before sending so the reply is judged as a code check.
    step_ = "check";
    CheckIdentifyCodeReq request;
    request.mobile = mobile_;
    request.checkcode = code_;
    send(request, "CheckIdentifyCode");
}

void ForgetViewController::sendCode() {
    step_ = "code";
    SendIdentifyCodeReq request;
    request.mobile = mobile_;
    send(request, "SendIdentifyCode");
}

void ForgetViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    std::string message = ReplyJson::textOrEmpty(object, "message");
    if (step_ == "query") {
        const std::optional<std::string> code = AccountForm::answerCode(object);
        // A transfer failure and a code-less reply both get the general failure alert, not the
        // "not registered" one.
        if (AccountForm::transferFailed(reply) || !code) {
            showAlert(kCodeFailed);
        } else if (*code == kHasAccountCode) {
            // The countdown starts before the code request is answered, so the button stays locked
            // even if sending the code fails.
            startTime();
            sendCode();
        } else {
            showAlert("该号码未注册，请先注册！");
        }
    } else if (step_ == "code") {
        // The code send is judged only by its message text; success shows nothing, because the
        // countdown is already running.
        if (message != "成功") showAlert(kCodeFailed);
    } else if (step_ == "check") {
        if (message != "成功") {
            showAlert("提交失败，请稍后重试！");
            return;
        }
        reset_ = std::make_shared<ResetPasswordViewController>();
        // The reset screen gets the number read at submit.
        reset_->setTellString(mobile_);
        if (auto* stack = navigationController()) stack->pushViewController(reset_, true);
    }
}

void ForgetViewController::startTime() {
    auto timer = plat::DispatchTimer::create();
    // The counter is shared by the timer handler. It starts at 180 and counts down to 0, so the
    // first tick shows 180 and the last shows 01.
    auto counter = std::make_shared<int>(kCountdownSeconds);
    // The source holds the screen and itself until its last tick, whatever becomes of the screen.
    auto self = std::static_pointer_cast<ForgetViewController>(shared_from_this());
    // Fires now, then once a second with no leeway.
    timer->setTimer(plat::Clock::seconds(), 1.0, 0);
    timer->setEventHandler([timer, counter, self] {
        if (*counter > 0) {
            char text[16];
            // "%.2d" pads to at least two digits: 7 becomes "07", while 180 stays "180".
            std::snprintf(text, sizeof text, "%.2d", *counter);
            // The timer handler may run off the main thread, so button changes are posted to the
            // main queue.
            plat::dispatchAsyncMain([self, seconds = std::string(text)] { self->showCountdown(seconds); });
            --*counter;
        } else {
            // Cancelling on the tick after the counter reaches zero ends the cycle between the
            // timer and its handler, which releases the screen.
            timer->cancel();
            plat::dispatchAsyncMain([self] { self->endCountdown(); });
        }
    });
    timer->resume();
}

void ForgetViewController::showCountdown(const std::string& seconds) {
    plat::Log::line("____" + seconds);
    codeBt_->setTitle(seconds + " S后重新获取", plat::ControlState::Normal);
    codeBt_->setTitleColor(plat::Color::gray(), plat::ControlState::Normal);
    // Disabling the button during the countdown keeps another query from starting.
    codeBt_->setUserInteractionEnabled(false);
}

void ForgetViewController::endCountdown() {
    codeBt_->setTitle("获取验证码", plat::ControlState::Normal);
    codeBt_->setTitleColor(plat::Color::blue(), plat::ControlState::Normal);
    codeBt_->setUserInteractionEnabled(true);
}

void ForgetViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}
