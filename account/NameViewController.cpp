/*
 * Supplies the name change screen's hooks. The stored full name is shown in mrName_ at loading,
 * and the name typed in zsName_ is refused when empty. Otherwise it is sent as userName and, once
 * accepted, written to the login state.
 */
#include "account/NameViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "shell/LoginState.h"

PLAT_REGISTER_CLASS(NameViewController)

NameViewController::NameViewController()
    : ProfileChangeViewController(
          {"修改姓名", "真实姓名修改成功！", "真实姓名修改失败，请稍后再试！", false}) {
    bindOutlet("mrName", mrName_);
    bindOutlet("zsName", zsName_);
}

void NameViewController::fillFromLoginState() { mrName_->setText(userName_); }

std::optional<std::string> NameViewController::check() {
    newName_ = zsName_->text();
    if (newName_.empty()) return "真实姓名不能为空！";
    return std::nullopt;
}

void NameViewController::fillChange(AppUser& user) const { user.userName = newName_; }

void NameViewController::storeChange() const { LoginState::update(LoginState::kUserName, newName_); }
