/*
 * Exercises the login screen opened from the Me tab through an app session. It covers the field
 * checks made before sending, the request built from the typed number and password, and how each
 * kind of reply decides what is stored and whether the screen closes. It also covers the pushed
 * registration and forgotten-password screens. Most tests answer with one fixed canned reply; one
 * runs against the courier server fixture and logs in with its demo account.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/LoginViewController.h"
#include "platform/ui/TextField.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;
using apptest::CourierServerFixture;

TEST(LoginScreen, EmptyFieldsAreRefusedInOrderAndNothingIsSent) {
    // The number is checked before the password, so the empty-number message wins even when the
    // password is empty too. No request is sent, and the login screen stays on top.
    struct Case {
        const char* mobile;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "请输入手机号码！"},
        {"", "abc123", "请输入手机号码！"},
        {"13800138000", "", "请输入密码！"},
    };
    for (const Case& c : cases) {
        CannedServer server;
        AppSession app;
        ASSERT_TRUE(app.openLoginFromMeTab());
        ASSERT_TRUE(app.logIn(c.mobile, c.password));
        auto alerts = app->alerts();
        ASSERT_EQ(alerts.size(), 1u) << c.mobile << "/" << c.password;
        EXPECT_EQ(alerts[0].message, c.message);
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_EQ(app.topTitle(), "登陆");
    }
}

TEST(LoginScreen, SendsTheNumberUnchangedAsCustomerAndMobile) {
    // The refusing reply only keeps the screen open; this test looks at the request alone.
    CannedServer server(R"({"code":"8003","message":"no"})");
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    // The number is not validated: a value with letters and a dash is sent unchanged in both
    // fields.
    ASSERT_TRUE(app.logIn("ab-12", "p w"));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_NE(server.lastTarget().find("serviceCode=AppUser"), std::string::npos);
    auto params = nlohmann::json::parse(server.lastParams());
    // Login goes to the AppUser service with opType query.
    EXPECT_EQ(params["opType"], "query");
    EXPECT_EQ(params["appUser"]["customer"], "ab-12");
    EXPECT_EQ(params["appUser"]["mobile"], "ab-12");
    // Blanks are taken out of the signed text, inside values too.
    EXPECT_EQ(params["appUser"]["password"], "pw");
    EXPECT_EQ(params["appUser"]["userName"], "");
}

// Replies the real server does not send: what is stored, and what the customer is told.
TEST(LoginScreen, ReadsEachKindOfReply) {
    constexpr const char* kFailed = "登录失败，请稍后再试！";
    // A reply counts as a login only with code 1000, given as text or as a number, and with data
    // holding a non-empty customer. The customer is stored as text, so 42 becomes "42". On any
    // other reply a non-empty message from the reply is shown. The generic failure text covers a
    // missing or empty message, an unknown code and text that is not JSON. With code 8003 the
    // customer in data is ignored.
    struct Case {
        const char* reply;
        bool closes;
        const char* customer;  // after the reply
        const char* userName;
        const char* alert;  // nullptr: none
    } cases[] = {
        {R"({"code":"1000","message":"登录成功","data":{"customer":"c1","mobile":"m1"}})", true, "c1", "",
         nullptr},
        {R"({"code":1000,"data":{"customer":42,"userName":"n"}})", true, "42", "n", nullptr},
        {R"({"code":"1000","message":"没有账号"})", false, "", "", "没有账号"},
        {R"({"code":"1000","message":"m","data":{"mobile":"m1"}})", false, "", "", "m"},
        {R"({"code":"1000","data":{"customer":""}})", false, "", "", kFailed},
        {R"({"code":"8003","message":"手机号码或密码错误","data":{"customer":"c1"}})", false, "", "",
         "手机号码或密码错误"},
        {R"({"code":"8003"})", false, "", "", kFailed},
        {R"({"code":"8003","message":""})", false, "", "", kFailed},
        {R"({"message":"","code":"0"})", false, "", "", kFailed},
        {"<html>busy</html>", false, "", "", kFailed},
    };
    for (const Case& c : cases) {
        CannedServer server(c.reply);
        AppSession app;
        ASSERT_TRUE(app.openLoginFromMeTab());
        ASSERT_TRUE(app.logIn("13800138000", "pw-9"));
        EXPECT_EQ(LoginState::read("customer"), c.customer) << c.reply;
        EXPECT_EQ(LoginState::read("userName"), c.userName) << c.reply;
        // The password is stored only when a successful reply closes the screen.
        EXPECT_EQ(LoginState::password(), c.closes ? "pw-9" : "") << c.reply;
        EXPECT_EQ(app.topStack() == nullptr, c.closes) << c.reply;
        if (c.alert) {
            ASSERT_EQ(app->alerts().size(), 1u) << c.reply;
            EXPECT_EQ(app->alerts()[0].message, c.alert) << c.reply;
            // On a failure both fields keep what was typed, so the customer can retry without
            // retyping.
            EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), "13800138000");
            EXPECT_EQ(app->findOutletAs<plat::TextField>("passEdit")->text(), "pw-9");
        } else {
            EXPECT_TRUE(app->alerts().empty()) << c.reply;
        }
    }
}

TEST(LoginScreen, ANonJsonReplyIsLogged) {
    CannedServer server("not json");
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn("13800138000", "pw"));
    // Matches the log line exactly as the app writes it.
    EXPECT_TRUE(app->logContains("JSON解析失败jsonData"));
}

TEST(LoginScreen, OpenedFromATabTheNumberFieldIsEmptyAndThePasswordHidden) {
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    auto* name = app->findOutletAs<plat::TextField>("nameEdit");
    auto* pass = app->findOutletAs<plat::TextField>("passEdit");
    ASSERT_TRUE(name && pass);
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(pass->isSecureTextEntry());
    EXPECT_FALSE(name->isSecureTextEntry());
}

TEST(LoginScreen, TellStringStandsInTheNumberField) {
    plat::headless::Harness::Options options;
    // Builds its own harness with resources from the binary folder instead of an AppSession. The
    // tell string is set before the controller is shown.
    options.resources = QELK_BIN_DIR;
    plat::headless::Harness harness(options);
    auto login = std::make_shared<LoginViewController>();
    login->setTellString("13912345678");
    harness.show(std::make_shared<plat::NavigationController>(login));
    EXPECT_EQ(login->nameEdit()->text(), "13912345678");
}

TEST(LoginScreen, RegistrationAndForgottenPasswordArePushedAndThenLoginStillTakesTheReply) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    // The right bar button pushes the registration screen onto the login stack, giving two
    // controllers; the left bar button pops back to login.
    ASSERT_TRUE(app->tapRightBarButton());
    EXPECT_EQ(app.topTitle(), "注册");
    EXPECT_EQ(app.topStack()->viewControllers().size(), 2u);
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topTitle(), "登陆");

    ASSERT_TRUE(app->tapAction("forgetClick:"));
    EXPECT_EQ(app.topTitle(), "忘记密码");
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topTitle(), "登陆");

    // After both round trips the login screen still handles the reply. The demo account logs in,
    // the stack closes, and the demo number becomes the customer.
    ASSERT_TRUE(app.logIn(apptest::kDemoMobile, apptest::kDemoPassword));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), apptest::kDemoMobile);
}

TEST(LoginScreen, BackClosesTheStackAndLeavesTheStateAlone) {
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    // The state is written after the screen opened, so the checks below show that Back leaves it
    // alone rather than clearing it.
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c0"}}, "pw0");
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), "c0");
    EXPECT_EQ(LoginState::password(), "pw0");
}

}  // namespace
