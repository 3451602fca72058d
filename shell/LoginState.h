#pragma once
// The device's record of who is logged in: four texts in the user defaults and the password in the
// credential store. It has no expiry and is never checked with the server; every screen that needs
// the customer reads it through here, when its view loads or comes into view.

#include <string>

#include "platform/foundation/Json.h"

class LoginState {
  public:
    static constexpr char kCustomer[] = "customer";
    static constexpr char kUserName[] = "userName";
    static constexpr char kMobile[] = "mobile";
    static constexpr char kEmail[] = "email";
    // The credential-store item of the password.
    static constexpr char kPasswordItem[] = "password";

    // The stored text, "" for a key never written.
    static std::string read(const std::string& key);
    // The stored password, "" when none is stored.
    static std::string password();
    // Someone is logged in when "customer" is not "".
    static bool isLoggedIn();

    // Overwrites the four keys from the login reply's "data" ("" for what it lacks), then stores the
    // password as typed.
    static void storeAfterLogin(const plat::Json::Value& data, const std::string& typedPassword);
    // After the server accepted a change of the name or the e-mail address.
    static void update(const std::string& key, const std::string& value);
    // After the server accepted a new password.
    static void updatePassword(const std::string& newPassword);
    // Log-out: the four keys stay, empty; the password goes.
    static void clear();
};
