/*
 * Checks LoginState's persistence directly. Four profile keys read back from the user-defaults
 * file as strings, and the password is kept apart in the shared credential store. The headless
 * harness gives each test a fresh config folder. The fixture removes the password item before and
 * after every test so that no password carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Paths.h"
#include "platform/headless/Harness.h"
#include "shell/LoginState.h"

namespace {

// Reads the raw user-defaults file so tests can check what reaches disk, not only what LoginState
// reads back.
std::string userDefaultsFile() {
    std::ifstream in(plat::Paths::config() / "user-defaults.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LoginStateTest : public ::testing::Test {
  protected:
    void SetUp() override { plat::CredentialStore::shared().remove(LoginState::kPasswordItem); }
    void TearDown() override { plat::CredentialStore::shared().remove(LoginState::kPasswordItem); }

    plat::headless::Harness harness_;  // fresh config folder
};

TEST_F(LoginStateTest, NothingStoredReadsEmptyAndLoggedOut) {
    // Every key reads as an empty string before anything has been stored.
    for (const char* key : {"customer", "userName", "mobile", "email"}) EXPECT_EQ(LoginState::read(key), "");
    EXPECT_EQ(LoginState::password(), "");
    EXPECT_FALSE(LoginState::isLoggedIn());
}

TEST_F(LoginStateTest, StoreAfterLoginTakesEachKeyFromDataOrEmpty) {
    // String values are taken as they are, and a number is stored as its digits. Null, a boolean
    // or an array each give an empty string. Null data stores all four keys as empty but still
    // keeps the password.
    struct Case {
        const char* data;
        const char* customer;
        const char* userName;
        const char* mobile;
        const char* email;
    } cases[] = {
        {R"({"customer":"c1","userName":"n","mobile":"m","email":"e"})", "c1", "n", "m", "e"},
        {R"({"customer":"c2","mobile":"m2"})", "c2", "", "m2", ""},
        {R"({"customer":13800138000,"userName":null,"mobile":true,"email":["x"]})", "13800138000", "", "",
         ""},
        {R"(null)", "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Each case first writes an old user name, so an empty expectation proves that
        // storeAfterLogin overwrites keys absent from data rather than keeping them.
        LoginState::update("userName", "old");
        LoginState::storeAfterLogin(plat::Json::Value::parse(c.data), "pw-1");
        EXPECT_EQ(LoginState::read("customer"), c.customer) << c.data;
        EXPECT_EQ(LoginState::read("userName"), c.userName) << c.data;
        EXPECT_EQ(LoginState::read("mobile"), c.mobile) << c.data;
        EXPECT_EQ(LoginState::read("email"), c.email) << c.data;
        EXPECT_EQ(LoginState::password(), "pw-1") << c.data;
    }
}

TEST_F(LoginStateTest, ClearKeepsTheKeysEmptyAndRemovesThePassword) {
    LoginState::storeAfterLogin(
        plat::Json::Value::parse(R"({"customer":"c","userName":"n","mobile":"m","email":"e"})"),
        "secret-pw-42");
    ASSERT_TRUE(LoginState::isLoggedIn());
    // The password never reaches the user-defaults file.
    EXPECT_EQ(userDefaultsFile().find("secret-pw-42"), std::string::npos);

    LoginState::clear();

    EXPECT_FALSE(LoginState::isLoggedIn());
    EXPECT_EQ(LoginState::password(), "");
    EXPECT_FALSE(plat::CredentialStore::shared().get(LoginState::kPasswordItem).has_value());
    // Clearing writes every key back as an empty string rather than removing it from the file.
    auto stored = nlohmann::json::parse(userDefaultsFile());
    for (const char* key : {"customer", "userName", "mobile", "email"}) {
        ASSERT_TRUE(stored.contains(key)) << key;
        EXPECT_EQ(stored[key], "") << key;
    }
}

TEST_F(LoginStateTest, UpdateChangesOneValueOnly) {
    LoginState::storeAfterLogin(
        plat::Json::Value::parse(R"({"customer":"c","userName":"n","mobile":"m","email":"e"})"), "pw");
    LoginState::update("email", "new@example.com");
    LoginState::updatePassword("pw2");
    EXPECT_EQ(LoginState::read("email"), "new@example.com");
    EXPECT_EQ(LoginState::read("userName"), "n");
    EXPECT_EQ(LoginState::read("customer"), "c");
    EXPECT_EQ(LoginState::password(), "pw2");
}

}  // namespace
