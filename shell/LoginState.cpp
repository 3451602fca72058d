/*
 * Thin wrappers over the shared user defaults and credential store. The four text keys are handled
 * together through one list, and the password on its own.
 */
#include "shell/LoginState.h"

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/ReplyJson.h"

namespace {
// storeAfterLogin and clear both walk this list, so a key added here is written at login and
// blanked at log-out.
constexpr const char* kKeys[] = {LoginState::kCustomer, LoginState::kUserName, LoginState::kMobile,
                                 LoginState::kEmail};
}

std::string LoginState::read(const std::string& key) { return plat::UserDefaults::standard().string(key); }

std::string LoginState::password() { return plat::CredentialStore::shared().get(kPasswordItem).value_or(""); }

bool LoginState::isLoggedIn() { return !read(kCustomer).empty(); }

void LoginState::storeAfterLogin(const plat::Json::Value& data, const std::string& typedPassword) {
    auto& defaults = plat::UserDefaults::standard();
    for (const char* key : kKeys) defaults.set(key, ReplyJson::textOrEmpty(data, key));
    updatePassword(typedPassword);
}

void LoginState::update(const std::string& key, const std::string& value) {
    plat::UserDefaults::standard().set(key, value);
}

void LoginState::updatePassword(const std::string& newPassword) {
    plat::CredentialStore::shared().set(kPasswordItem, newPassword);
}

void LoginState::clear() {
    auto& defaults = plat::UserDefaults::standard();
    // Keys are set to "" rather than removed. read reports that the same as a key never written,
    // so isLoggedIn turns false.
    for (const char* key : kKeys) defaults.set(key, std::string());
    plat::CredentialStore::shared().remove(kPasswordItem);
}
