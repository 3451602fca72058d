/*
 * Tests the registration screen, opened by the login screen's right bar button. It covers the
 * static isTel and isPassword patterns, and the checks that refuse input before any request. A
 * registration first sends an AppUser "query"; only a reply with the textual code "8004" leads to
 * an "add". When the add is accepted, an alert appears and a new login screen is pushed with the
 * number filled in and nothing stored. The record object is kept across attempts on one screen.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TextField.h"
#include "service/kxCurl.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;
using apptest::CourierServerFixture;

// A number that passes isTel and that the fixture does not yet hold.
constexpr char kNewMobile[] = "15912345678";

bool openRegistration(AppSession& app) { return app.openLoginFromMeTab() && app->tapRightBarButton(); }

// Fills the number and password fields and taps the submit action. It stops at the first step that
// fails.
bool registerWith(AppSession& app, const std::string& mobile, const std::string& password) {
    return app->typeInto("nameEdit", mobile) && app->typeInto("passwEdit", password) &&
           app->tapAction("btClick:");
}

// In this table, numbers are 11 digits starting with 13, 15 or 18. Passwords are 6-12 ASCII
// letters or digits, so an all-digit number passes as a password, while blanks, underscores and
// accented letters fail.
TEST(Registration, PatternsOfNumberAndPassword) {
    struct Case {
        const char* text;
        bool tel;
        bool password;
    } cases[] = {
        {"13800138000", true, true},     {"15912345678", true, true},
        {"18000000000", true, true},     {"12800138000", false, true},
        {"14800138000", false, true},    {"1380013800", false, true},
        {"138001380000", false, true},   {"1380013 800", false, false},
        {"23800138000", false, true},    {"abc12", false, false},
        {"abc123", false, true},         {"abcdef123456", false, true},
        {"abcdef1234567", false, false}, {"abc_123", false, false},
        {"abc1234é", false, false},      {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegisterViewController::isTel(c.text), c.tel) << c.text;
        EXPECT_EQ(RegisterViewController::isPassword(c.text), c.password) << c.text;
    }
}

// The number is checked first, so an empty number and an empty password give the number alert.
TEST(Registration, BadInputIsRefusedInOrderAndNothingIsSent) {
    struct Case {
        const char* mobile;
        const char* password;
        const char* alert;
    } cases[] = {
        {"12800138000", "abc123", "手机号码格式错误!"},
        {"1380013800", "x", "手机号码格式错误!"},
        {"", "", "手机号码格式错误!"},
        {"13800138000", "abc12", "请填写6-12位由字母和数字组成的密码！"},
        {"13800138000", "abcdef1234567", "请填写6-12位由字母和数字组成的密码！"},
        {"13800138000", "abc 123", "请填写6-12位由字母和数字组成的密码！"},
    };
    CannedServer server(R"({"code":"8004","message":"成功"})");
    for (const Case& c : cases) {
        AppSession app;
        ASSERT_TRUE(openRegistration(app));
        ASSERT_TRUE(registerWith(app, c.mobile, c.password));
        ASSERT_EQ(app->alerts().size(), 1u) << c.mobile << "/" << c.password;
        EXPECT_EQ(app->alerts()[0].message, c.alert);
        EXPECT_EQ(app->alerts()[0].title, "");
        EXPECT_EQ(app->alerts()[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(app.topTitle(), "注册");
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(Registration, TheFormHidesThePassword) {
    AppSession app;
    ASSERT_TRUE(openRegistration(app));
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("passwEdit")->isSecureTextEntry());
    EXPECT_FALSE(app->findOutletAs<plat::TextField>("nameEdit")->isSecureTextEntry());
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topTitle(), "登陆");
}

// The fixture logs the query and then the add, each with the code it answered.
TEST(Registration, ANewNumberIsRegisteredAndThenLogsIn) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(openRegistration(app));
    ASSERT_TRUE(registerWith(app, kNewMobile, "secret9"));

    auto lines = server.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("AppUser 8004"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("AppUser 1000"), std::string::npos) << lines[1];
    ASSERT_EQ(app->alerts().size(), 1u);
    EXPECT_EQ(app->alerts()[0].message, "注册成功，正在跳转登录页面...");
    EXPECT_EQ(app->alerts()[0].buttons, std::vector<std::string>{"OK"});
    // The new login screen is already there, beneath the alert.
    EXPECT_EQ(
        app->screenClasses().back(),
        (std::vector<std::string>{"LoginViewController", "RegisterViewController", "LoginViewController"}));
    EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), kNewMobile);
    EXPECT_EQ(app->findOutletAs<plat::TextField>("passEdit")->text(), "");
    // Registering stores neither a customer nor a password; only the login that follows does.
    EXPECT_EQ(LoginState::read("customer"), "");
    EXPECT_EQ(LoginState::password(), "");

    ASSERT_TRUE(app->tapAlertButton("OK"));
    ASSERT_TRUE(app->typeInto("passEdit", "secret9"));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), kNewMobile);
    EXPECT_EQ(LoginState::password(), "secret9");
}

// A number the fixture already holds stops after the query, and the screen stays.
TEST(Registration, AnExistingNumberIsRefused) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(openRegistration(app));
    ASSERT_TRUE(registerWith(app, apptest::kDemoMobile, "other12"));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"该用户已经存在!"});
    EXPECT_EQ(app.topTitle(), "注册");
}

// Replies the real server does not send.
TEST(Registration, ReadsEachKindOfReply) {
    // A textual "1000" or "8005" means the number exists and ends after one request. A textual
    // "8004" leads to an add, which here gets the same reply and fails. A numeric, null or missing
    // code, or an unreadable body, fails after the query alone.
    struct Case {
        const char* reply;
        std::size_t requests;
        const char* alert;
    } cases[] = {
        {R"({"code":"1000","message":"成功"})", 1, "该用户已经存在!"},
        {R"({"code":"8005","message":"成功"})", 1, "该用户已经存在!"},
        {R"({"code":"8004","message":"失败"})", 2, "注册失败！"},
        {R"({"code":"8004"})", 2, "注册失败！"},
        // No answer from the server says nothing about the number: only a textual code answers.
        {kxCurl::kFailureReply, 1, "注册失败！"},
        {"<html>busy</html>", 1, "注册失败！"},
        {R"({"message":"成功"})", 1, "注册失败！"},
        {R"({"code":8004,"message":"成功"})", 1, "注册失败！"},
        {R"({"code":8003,"message":"成功"})", 1, "注册失败！"},
        {R"({"code":null,"message":"成功"})", 1, "注册失败！"},
        {R"({"error":"Internal Server Error","status":500})", 1, "注册失败！"},
    };
    for (const Case& c : cases) {
        CannedServer server(c.reply);
        AppSession app;
        ASSERT_TRUE(openRegistration(app));
        ASSERT_TRUE(registerWith(app, kNewMobile, "abc123"));
        EXPECT_EQ(server.requestCount(), c.requests) << c.reply;
        EXPECT_EQ(app.alertMessages(), std::vector<std::string>{c.alert}) << c.reply;
    }
}

// The add record carries regTime formatted as "yyyy-MM-dd|HH:mm:ss" from Clock::seconds. Sixty
// seconds later, a second attempt on the same screen still sends that first time, with only
// customer, mobile and password replaced.
TEST(Registration, RequestsCarryTheAttemptAndTheRecordIsReused) {
    CannedServer server(R"({"code":"8004","message":"失败"})");
    AppSession app;
    ASSERT_TRUE(openRegistration(app));
    ASSERT_TRUE(registerWith(app, kNewMobile, "abc123"));
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_NE(server.lastTarget().find("serviceCode=AppUser"), std::string::npos);
    auto add = nlohmann::json::parse(server.lastParams());
    // Formatted the same way as the record, with no time advanced since the request, so it matches
    // the regTime that was sent.
    std::string regTime = plat::DateFormatter("yyyy-MM-dd|HH:mm:ss").format(plat::Clock::seconds());
    EXPECT_EQ(add, (nlohmann::json{{"opType", "add"},
                                   {"appUser",
                                    {{"id", ""},
                                     {"customer", kNewMobile},
                                     {"userName", ""},
                                     {"mobile", kNewMobile},
                                     {"email", ""},
                                     {"regTime", regTime},
                                     {"password", "abc123"}}}}));

    // A second attempt's query still carries the first attempt's registration time.
    server.setBody(R"({"code":"8005"})");
    // After 60 s, a freshly formatted time would differ, so a matching regTime shows the record
    // was reused.
    app->advance(60);
    app->findOutletAs<plat::TextField>("nameEdit")->setText("");
    app->findOutletAs<plat::TextField>("passwEdit")->setText("");
    ASSERT_TRUE(registerWith(app, "13512345678", "xyz789"));
    ASSERT_EQ(server.requestCount(), 3u);
    auto query = nlohmann::json::parse(server.lastParams());
    EXPECT_EQ(query["opType"], "query");
    EXPECT_EQ(query["appUser"]["customer"], "13512345678");
    EXPECT_EQ(query["appUser"]["mobile"], "13512345678");
    EXPECT_EQ(query["appUser"]["password"], "xyz789");
    EXPECT_EQ(query["appUser"]["regTime"], regTime);
}

}  // namespace
