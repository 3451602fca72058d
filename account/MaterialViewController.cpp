/*
 * Shows the customer's name and e-mail from the login state and opens the screens that change
 * them. Values are reread on load and on every appearance, so a change stored by the name or
 * e-mail screen shows as soon as the customer comes back.
 */
#include "account/MaterialViewController.h"

#include "account/EmailViewController.h"
#include "account/NameViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(MaterialViewController)

MaterialViewController::MaterialViewController() {
    bindOutlet("name", name_);
    bindOutlet("email", email_);
    bindAction("nameClick:", [this](plat::Control& sender) { nameClick(sender); });
    bindAction("emailClick:", [this](plat::Control& sender) { emailClick(sender); });
}

void MaterialViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "修改资料", [this] { back(); });
    getDatas();
}

void MaterialViewController::viewDidAppear(bool animated) {
    CurViewController::viewDidAppear(animated);
    // Returning from a pushed change screen calls viewDidAppear but not viewDidLoad, so this
    // refresh is what shows the stored change.
    getDatas();
}

void MaterialViewController::getDatas() {
    email_->setText(LoginState::read(LoginState::kEmail));
    name_->setText(LoginState::read(LoginState::kUserName));
}

void MaterialViewController::nameClick(plat::Control&) {
    // Outside a navigation stack the press does nothing; the same holds for the e-mail press.
    if (auto* stack = navigationController())
        stack->pushViewController(std::make_shared<NameViewController>(), true);
}

void MaterialViewController::emailClick(plat::Control&) {
    if (auto* stack = navigationController()) {
        stack->pushViewController(std::make_shared<EmailViewController>(), true);
    }
}

void MaterialViewController::back() { dismissViewControllerAnimated(true); }
