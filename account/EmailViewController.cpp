/*
 * Changes the customer's e-mail address through the shared profile-change flow. check() reads and
 * validates the typed address into newEmail_; fillChange and storeChange then use that value, so
 * check must run before either.
 */
#include "account/EmailViewController.h"

#include "platform/foundation/Regex.h"
#include "platform/ui/ClassRegistry.h"
#include "shell/LoginState.h"

PLAT_REGISTER_CLASS(EmailViewController)

EmailViewController::EmailViewController()
    : ProfileChangeViewController({"填写邮箱", "邮箱修改成功！", "邮箱修改失败，请稍后再试！", false}) {
    bindOutlet("email", emailField_);
}

bool EmailViewController::isEmail(const std::string& text) {
    // The server stores whatever it is sent, so this is the only check an address gets.
    return plat::Regex::wholeMatch(
        R"(^[a-z0-9]+([._\-]*[a-z0-9])*@([a-z0-9]+[-a-z0-9]*[a-z0-9]+.){1,63}[a-z0-9]+$)", text);
}

// The field starts from the stored address, so the customer edits it in place.
void EmailViewController::fillFromLoginState() { emailField_->setText(email_); }

std::optional<std::string> EmailViewController::check() {
    newEmail_ = emailField_->text();
    // The returned text is the alert to show; nullopt means the address may be sent.
    if (!isEmail(newEmail_)) return "邮箱格式错误！";
    return std::nullopt;
}

void EmailViewController::fillChange(AppUser& user) const { user.email = newEmail_; }

void EmailViewController::storeChange() const { LoginState::update(LoginState::kEmail, newEmail_); }
