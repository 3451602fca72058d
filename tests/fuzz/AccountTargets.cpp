// Fuzz targets of the account screens: each keeps one screen with its form filled, sends its request
// for every input (the input is the reply) and checks that nothing counts as a success unless the
// reply passes the screen's own success test.

#include <memory>
#include <string>
#include <vector>

#include "account/ComplainViewController.h"
#include "account/FeedbackViewController.h"
#include "account/ForgetViewController.h"
#include "account/LoginViewController.h"
#include "account/NameViewController.h"
#include "account/RegisterViewController.h"
#include "account/ResetPasswordViewController.h"
#include "platform/foundation/CredentialStore.h"
#include "shell/LoginState.h"
#include "tests/fuzz/ScreenTarget.h"

namespace fuzz {
namespace {

constexpr const char* kMobile = kCustomer;
constexpr char kPassword[] = "abc123";

// Acceptance is worked out from the reply itself: code "1000", plus a "data" object whose
// "customer" is not empty. The stored login state has to agree with that verdict.
class LoginTarget : public ScreenTarget<LoginViewController> {
  public:
    LoginTarget() : ScreenTarget(std::make_shared<LoginViewController>()) {
        fill("nameEdit", kMobile);
        fill("passEdit", kPassword);
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&LoginViewController::lgIn);
        const Reply reply(World::delivered(input));
        const Reply::Json* data = reply.member("data");
        const bool dataIsObject = data && data->is_object();
        const std::string replyCustomer = dataIsObject ? Reply::textOf(*data, "customer").value_or("") : "";
        // For example, a reply with code "1000" whose data is an array, or whose customer is
        // empty, counts as refused.
        const bool accepted = reply.textOr("code") == "1000" && !replyCustomer.empty();

        const std::string customer = LoginState::read(LoginState::kCustomer);
        const std::string password = LoginState::password();
        const auto alerts = world_.takeAlerts();
        // Any stored customer or password means the screen took the login, so every condition of
        // an accepted reply must hold. It is cleared so the next input starts logged out.
        if (!customer.empty() || !password.empty()) {
            require(accepted, "a login was stored for a reply that does not accept it");
            require(customer == replyCustomer, "the stored customer is not the reply's");
            require(password == kPassword, "the stored password is not the typed one");
            require(alerts.empty(), "an accepted login showed " + shown(alerts));
            LoginState::clear();
            return;
        }
        // A refusal shows exactly one alert. When the reply does not accept, that alert is its
        // message, or the fixed fallback text when the message is empty. When the reply accepts
        // but nothing was stored, the text is not checked.
        require(alerts.size() == 1, "a refused login showed " + shown(alerts));
        const std::string message = reply.textOr("message");
        const std::string expected = message.empty() ? "登录失败，请稍后再试！" : message;
        if (!accepted)
            require(alerts[0] == expected,
                    "a refused login showed " + shown(alerts) + ", not [" + expected + "]");
    }
};

class RegisterTarget : public ScreenTarget<RegisterViewController> {
  public:
    RegisterTarget() : ScreenTarget(std::make_shared<RegisterViewController>()) {
        fill("nameEdit", "13900000001");
        fill("passwEdit", kPassword);
    }

    // Success needs code "8004" and that exact message, and it must push the login screen. The
    // "already exists" alert is allowed only when the reply carries a code. Any other outcome must
    // be the one failure alert.
    void run(const std::string& input) override {
        world_.setReply(input);
        press(&RegisterViewController::btClick);
        const Reply reply(World::delivered(input));
        // The same reply answers both steps: the account query, then the registration.
        const bool registered = reply.textOr("code") == "8004" && reply.textOr("message") == "成功";
        const auto alerts = world_.takeAlerts();
        const bool pushed = popPushed();
        require(alerts.size() == 1, "registration showed " + shown(alerts));
        if (alerts[0] == "注册成功，正在跳转登录页面...") {
            require(registered, "registration reported success for a reply that does not accept it");
            require(pushed, "a registration did not open the login screen");
            return;
        }
        require(!pushed, "a failed registration opened another screen");
        if (alerts[0] == "该用户已经存在!") {
            require(reply.text("code").has_value(), "a reply without a code was read as an existing account");
            return;
        }
        onlyAlert(alerts, "注册失败！");
    }
};

class ForgetTarget : public ScreenTarget<ForgetViewController> {
  public:
    ForgetTarget() : ScreenTarget(std::make_shared<ForgetViewController>()) {
        fill("tellEdit", kMobile);
        fill("codeEdit", "123456");
    }

    // Every input drives two steps against the same reply: asking for a code, then checking it.
    void run(const std::string& input) override {
        world_.setReply(input);
        const Reply reply(World::delivered(input));
        const std::string message = reply.textOr("message");

        // Asking for a code: the account query, then (for an account) the code is sent.
        screen_->codeClick(*screen_->codeBt());
        auto alerts = world_.takeAlerts();
        require(!popPushed(), "asking for a code opened another screen");
        // Code "8005" means the code step was reached. With the success message no alert shows;
        // otherwise only the retry alert does.
        if (reply.textOr("code") == "8005") {
            if (message == "成功") {
                require(alerts.empty(), "a sent code showed " + shown(alerts));
            } else {
                onlyAlert(alerts, "获取验证码失败，请重新获取！");
            }
        } else if (!alerts.empty() && alerts[0] == "该号码未注册，请先注册！") {
            require(alerts.size() == 1, "the account query showed " + shown(alerts));
            require(reply.text("code").has_value(), "a reply without a code was read as no account");
        } else {
            onlyAlert(alerts, "获取验证码失败，请重新获取！");
        }
        // Runs out the countdown a sent code started.
        world_.harness().advance(ForgetViewController::kCountdownSeconds + 1);

        // Checking the code.
        press(&ForgetViewController::onclick);
        alerts = world_.takeAlerts();
        // Opening the reset screen requires the success message and no alert. Otherwise only the
        // submit-failure alert may show.
        if (popPushed()) {
            require(message == "成功", "a code check opened the reset for a reply that does not accept it");
            require(alerts.empty(), "an accepted code check showed " + shown(alerts));
        } else {
            onlyAlert(alerts, "提交失败，请稍后重试！");
        }
    }
};

class ResetTarget : public ScreenTarget<ResetPasswordViewController> {
  public:
    // made() runs in the base initializer, so the phone is set on the screen before the password
    // fields are filled.
    ResetTarget() : ScreenTarget(made()) {
        fill("newPass", kPassword);
        fill("againPass", kPassword);
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&ResetPasswordViewController::onClick);
        const Reply reply(World::delivered(input));
        const bool accepted = reply.textOr("message") == "成功";
        const auto alerts = world_.takeAlerts();
        const bool pushed = popPushed();
        const std::string password = LoginState::password();
        // A stored password or a pushed screen each count as a reset taking hold. Both must then
        // happen together, for an accepted reply, with one success alert. The stored password is
        // removed afterwards so the next input starts without one.
        if (!password.empty() || pushed) {
            require(accepted, "a reset took hold for a reply that does not accept it");
            require(password == kPassword && pushed,
                    "an accepted reset did not store the password and go on");
            onlyAlert(alerts, "密码重置成功,跳转到登录页面...");
            plat::CredentialStore::shared().remove(LoginState::kPasswordItem);
            return;
        }
        onlyAlert(alerts, "密码重置失败，请稍后再试！");
    }

  private:
    static std::shared_ptr<ResetPasswordViewController> made() {
        auto screen = std::make_shared<ResetPasswordViewController>();
        screen->setTellString(kMobile);
        return screen;
    }
};

class NameTarget : public ScreenTarget<NameViewController> {
  public:
    NameTarget() : ScreenTarget(std::make_shared<NameViewController>(), true) { fill("zsName", "李雷"); }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&NameViewController::btClick);
        const Reply reply(World::delivered(input));
        const auto alerts = world_.takeAlerts();
        // Exactly one alert either way. A stored name must come from a reply with the success
        // message and equal the typed name; it is then blanked for the next input.
        require(alerts.size() == 1, "a name change showed " + shown(alerts));
        const std::string stored = LoginState::read(LoginState::kUserName);
        if (!stored.empty()) {
            require(reply.textOr("message") == "成功",
                    "a name was stored for a reply that does not accept it");
            require(stored == "李雷", "the stored name is not the typed one");
            LoginState::update(LoginState::kUserName, "");
            return;
        }
        require(reply.textOr("message") != "成功", "an accepted name change stored nothing");
    }
};

// The complaint and feedback forms: a success test on "code" and one alert either way.
template <class Screen>
class CareTarget : public ScreenTarget<Screen> {
  public:
    CareTarget(const char* success, const char* failure)
        : ScreenTarget<Screen>(std::make_shared<Screen>()), success_(success), failure_(failure) {}

    // The base is a dependent type, so its members are reached through this->.
    void run(const std::string& input) override {
        this->world_.setReply(input);
        this->press(&Screen::onclick);
        const Reply reply(World::delivered(input));
        // The only alert must be the success text exactly when code is "1000", and the failure
        // text otherwise.
        const bool accepted = reply.textOr("code") == "1000";
        this->onlyAlert(this->world_.takeAlerts(), accepted ? success_ : failure_);
    }

  private:
    std::string success_;
    std::string failure_;
};

class FeedbackTarget : public CareTarget<FeedbackViewController> {
  public:
    FeedbackTarget() : CareTarget("意见提交成功！", "意见提交失败！") {
        fill("nameEdit", "张三");
        fill("tellEdit", kMobile);
        fill("feedbackEdit", "希望早上派件");
    }
};

class ComplainTarget : public CareTarget<ComplainViewController> {
  public:
    ComplainTarget() : CareTarget("投诉成功！", "投诉失败！") {
        fill("billcode", "100000000001");
        fill("tell", kMobile);
        fill("linkMan", "李四");
        fill("phone", "13912345678");
        // The region comes through passValue rather than a field, as one space-separated string.
        screen_->passValue("北京 北京 朝阳区");
        fill("detail", "建国路88号");
        fill("complain", "快递员态度不好");
    }
};

// Each Registrar pairs a name with a factory that builds a new target with its form filled.
const Registrar login("login", [] { return std::make_unique<LoginTarget>(); });
const Registrar registration("register", [] { return std::make_unique<RegisterTarget>(); });
const Registrar forget("forget", [] { return std::make_unique<ForgetTarget>(); });
const Registrar reset("reset", [] { return std::make_unique<ResetTarget>(); });
const Registrar name("name", [] { return std::make_unique<NameTarget>(); });
const Registrar feedback("feedback", [] { return std::make_unique<FeedbackTarget>(); });
const Registrar complain("complain", [] { return std::make_unique<ComplainTarget>(); });

}  // namespace
}  // namespace fuzz
