/*
 * Supplies the password change screen's hooks. The stored password is read at loading, and check
 * compares the typed current one and validates the new one and its repeat. The accepted value goes
 * into the record and then into the login state.
 */
#include "account/PasswordViewController.h"

#include "account/AccountForm.h"
#include "platform/ui/ClassRegistry.h"
#include "shell/LoginState.h"

PLAT_REGISTER_CLASS(PasswordViewController)

PasswordViewController::PasswordViewController()
    : ProfileChangeViewController({"修改密码", "密码修改成功！", "密码修改失败，请稍后再试！", true}) {
    bindOutlet("oldPassWord", oldPassWord_);
    bindOutlet("passWordNew", passWordNew_);
    bindOutlet("againPass", againPass_);
}

bool PasswordViewController::isPassword(const std::string& text) { return AccountForm::isPassword(text); }

void PasswordViewController::fillFromLoginState() { storedPassword_ = LoginState::password(); }

std::optional<std::string> PasswordViewController::check() {
    std::string current = oldPassWord_->text();
    newPassword_ = passWordNew_->text();
    std::string again = againPass_->text();
    // With nothing stored, an empty field would otherwise pass for the current password.
    if (storedPassword_.empty() || current != storedPassword_) return "原密码填写错误！";
    // Checks run in this order and only the first failure is reported, so a wrong current password
    // hides any fault in the new one.
    if (!isPassword(newPassword_)) return "请填写6-12位由字母和数字组成的密码！";
    if (again != newPassword_) return "确认密码填写错误！";
    return std::nullopt;
}

void PasswordViewController::fillChange(AppUser& user) const { user.password = newPassword_; }

void PasswordViewController::storeChange() const { LoginState::updatePassword(newPassword_); }
