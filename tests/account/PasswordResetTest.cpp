/*
 * Drives the forgotten-password and reset-password screens through an AppSession, which taps
 * actions and types into outlets by name. The server is either a CannedServer, which gives every
 * request the same body, or a CourierServerFixture, which keeps accounts and issues SMS codes. The
 * forgotten-password tests cover input checks made before any request, how the reply to the first
 * account request decides whether an SendIdentifyCode request and a 180-second countdown on the
 * code button follow, and the CheckIdentifyCode submit that pushes the reset screen. The reset
 * tests reach that screen through ResetScreen. They then check the password rules, the "upd"
 * record sent, and the jump back to login with the new password stored. Each case builds its own
 * AppSession, so alerts and screens never carry from one case to the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/ForgetViewController.h"
#include "account/ResetPasswordViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextField.h"
#include "service/kxCurl.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;
using apptest::CourierServerFixture;
using apptest::kDemoMobile;

// The && short-circuits, so forgetClick: is only tapped once the login screen has opened from the
// Me tab.
bool openForgotten(AppSession& app) { return app.openLoginFromMeTab() && app->tapAction("forgetClick:"); }

// Reads the codeBt outlet of the screen on top, so callers must still be on the forgotten-password
// screen when they use it.
plat::Button* codeButton(AppSession& app) { return app->findOutletAs<plat::Button>("codeBt"); }

// Collects the countdown's log lines, which carry a four-underscore prefix, and strips that
// prefix. For example, "____180" becomes "180".
std::vector<std::string> countdownLog(AppSession& app) {
    std::vector<std::string> out;
    for (const std::string& line : app->logLines()) {
        // rfind with a start position of 0 only matches at the very start, which makes this a
        // prefix test.
        if (line.rfind("____", 0) == 0) out.push_back(line.substr(4));
    }
    return out;
}

// The mobile number is checked before the code. So on "onclick:" a ten-digit number gives the
// format alert even with an empty code, and only a valid number reaches the empty-code alert.
TEST(ForgottenPassword, BadInputIsRefusedAndNothingIsSent) {
    struct Case {
        const char* selector;
        const char* mobile;
        const char* code;
        const char* alert;
    } cases[] = {
        {"codeClick:", "12800138000", "", "手机号码格式错误!"},
        {"codeClick:", "", "123456", "手机号码格式错误!"},
        {"onclick:", "1380013800", "", "手机号码格式错误!"},
        {"onclick:", "13800138000", "", "请填写验证码！"},
    };
    // One server spans every case and would answer with a success body, so any request that
    // slipped past the checks would show in the final count.
    CannedServer server(R"({"code":"8005","message":"成功"})");
    for (const Case& c : cases) {
        AppSession app;
        ASSERT_TRUE(openForgotten(app));
        ASSERT_TRUE(app->typeInto("tellEdit", c.mobile));
        ASSERT_TRUE(app->typeInto("codeEdit", c.code));
        ASSERT_TRUE(app->tapAction(c.selector));
        // Exactly one alert is expected, with a single "OK" button and an empty title.
        EXPECT_EQ(app.alertMessages(), std::vector<std::string>{c.alert}) << c.selector << " " << c.mobile;
        EXPECT_EQ(app->alerts()[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(app->alerts()[0].title, "");
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

// Against the fixture, an unregistered number gets one request and the alert. No SendIdentifyCode
// request follows, and the button keeps its default title and stays enabled.
TEST(ForgottenPassword, AnUnknownNumberGetsNoCodeAndNoCountdown) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(openForgotten(app));
    ASSERT_TRUE(app->typeInto("tellEdit", "15900000000"));
    ASSERT_TRUE(app->tapAction("codeClick:"));
    // One second is enough for a countdown to have changed the title if it had started.
    app->advance(1);
    EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"该号码未注册，请先注册！"});
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(codeButton(app)->currentTitle(), "获取验证码");
    EXPECT_TRUE(codeButton(app)->isUserInteractionEnabled());
}

// Replies the real server does not send.
TEST(ForgottenPassword, ReadsEachKindOfReplyToTheAccountTest) {
    // requests is the total seen by the server: 1 means only the account request, 2 means an
    // SendIdentifyCode request followed it. countdown is whether the button is disabled right
    // after the tap.
    struct Case {
        const char* reply;
        std::size_t requests;
        bool countdown;
        const char* alert;  // nullptr: none
    } cases[] = {
        {R"({"code":"1000","message":"成功"})", 1, false, "该号码未注册，请先注册！"},
        {R"({"code":"8005","message":"成功"})", 2, true, nullptr},
        // The SMS request fails, but the countdown has started and runs on.
        {R"({"code":"8005","message":"频繁"})", 2, true, "获取验证码失败，请重新获取！"},
        // No answer from the server says nothing about the number: only a textual code answers.
        {kxCurl::kFailureReply, 1, false, "获取验证码失败，请重新获取！"},
        {"not json", 1, false, "获取验证码失败，请重新获取！"},
        {R"({"message":"成功"})", 1, false, "获取验证码失败，请重新获取！"},
        {R"({"code":8005,"message":"成功"})", 1, false, "获取验证码失败，请重新获取！"},
        {R"({"code":8003,"message":"成功"})", 1, false, "获取验证码失败，请重新获取！"},
        {R"({"error":"Internal Server Error","status":500})", 1, false, "获取验证码失败，请重新获取！"},
    };
    for (const Case& c : cases) {
        CannedServer server(c.reply);
        AppSession app;
        ASSERT_TRUE(openForgotten(app));
        ASSERT_TRUE(app->typeInto("tellEdit", kDemoMobile));
        ASSERT_TRUE(app->tapAction("codeClick:"));
        // Advancing by zero runs the immediate first tick without letting any time pass.
        app->advance(0);
        EXPECT_EQ(server.requestCount(), c.requests) << c.reply;
        // Only when the second request went out are its service code and its body (the mobile
        // number alone) checked.
        if (c.requests == 2) {
            EXPECT_NE(server.lastTarget().find("serviceCode=SendIdentifyCode"), std::string::npos);
            EXPECT_EQ(nlohmann::json::parse(server.lastParams()), (nlohmann::json{{"mobile", kDemoMobile}}));
        }
        EXPECT_EQ(app.alertMessages(),
                  c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{})
            << c.reply;
        // The button is disabled exactly while a countdown runs, so its enabled state is the
        // negation of countdown.
        EXPECT_EQ(codeButton(app)->isUserInteractionEnabled(), !c.countdown) << c.reply;
        // 180 seconds outlast any countdown, so every case must end with the button enabled again.
        app->advance(180);
        EXPECT_TRUE(codeButton(app)->isUserInteractionEnabled()) << c.reply;
    }
}

// The tick at elapsed time t shows 180 - t as two digits: 180 at 0, 10 at 170, 09 at 171 and 01 at
// 179. At exactly 180 the button takes back its title, its blue colour and its tap.
TEST(ForgottenPassword, TheCountdownRunsThreeMinutesOnTheButton) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(openForgotten(app));
    plat::Button* button = codeButton(app);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(app->typeInto("tellEdit", kDemoMobile));
    ASSERT_TRUE(app->tapAction("codeClick:"));
    // The fixture already holds a six-digit code for the number when the tap returns, before any
    // time is advanced.
    EXPECT_EQ(server.smsCode(kDemoMobile).size(), 6u);
    EXPECT_TRUE(app->alerts().empty());

    // The first tick comes at once.
    app->advance(0);
    EXPECT_EQ(button->titleForState(plat::ControlState::Normal), "180 S后重新获取");
    EXPECT_EQ(button->titleColorForState(plat::ControlState::Normal), plat::Color::gray());
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // tapAction reports false because the disabled button takes no taps.
    EXPECT_FALSE(app->tapAction("codeClick:"));

    app->advance(170);
    EXPECT_EQ(button->currentTitle(), "10 S后重新获取");
    app->advance(1);
    EXPECT_EQ(button->currentTitle(), "09 S后重新获取");
    app->advance(8);
    EXPECT_EQ(button->currentTitle(), "01 S后重新获取");
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // At 179.999 s the title still reads 01; the reset comes only at the full 180 s.
    app->advance(0.999);
    EXPECT_EQ(button->currentTitle(), "01 S后重新获取");

    app->advance(0.001);
    EXPECT_EQ(button->currentTitle(), "获取验证码");
    EXPECT_EQ(button->titleColorForState(plat::ControlState::Normal), plat::Color::blue());
    EXPECT_TRUE(button->isUserInteractionEnabled());
    // Index i holds 180 - i, so 180 ticks run from "180" to "01" with "10" at index 170.
    std::vector<std::string> ticks = countdownLog(app);
    ASSERT_EQ(ticks.size(), 180u);
    EXPECT_EQ(ticks.front(), "180");
    EXPECT_EQ(ticks[170], "10");
    EXPECT_EQ(ticks.back(), "01");
    // Five more seconds add no lines, which shows the timer stopped after its last tick.
    app->advance(5);
    EXPECT_EQ(countdownLog(app).size(), 180u);
}

// After the first screen is popped, its countdown keeps ticking on its own button and keeps the
// screen object alive until the countdown ends. A newly opened screen gets a new, idle button.
TEST(ForgottenPassword, LeavingDoesNotStopTheCountdownAndANewScreenStartsAfresh) {
    CannedServer server(R"({"code":"8005","message":"成功"})");
    AppSession app;
    ASSERT_TRUE(openForgotten(app));
    ASSERT_TRUE(app->typeInto("tellEdit", kDemoMobile));
    ASSERT_TRUE(app->tapAction("codeClick:"));
    app->advance(0);
    auto* screen = dynamic_cast<ForgetViewController*>(app.topStack()->topViewController());
    ASSERT_NE(screen, nullptr);
    // The weak_ptr watches the screen without owning it, so its expiry shows when the last owner
    // lets go.
    std::weak_ptr<plat::Object> first = screen->shared_from_this();
    // Holding the button separately lets its title be read after the screen itself is released.
    std::shared_ptr<plat::Button> firstButton = screen->codeBt();
    ASSERT_TRUE(app->tapLeftBarButton());
    app->advance(1);

    ASSERT_TRUE(app->tapAction("forgetClick:"));
    EXPECT_EQ(codeButton(app)->currentTitle(), "获取验证码");
    EXPECT_TRUE(codeButton(app)->isUserInteractionEnabled());
    EXPECT_NE(codeButton(app), firstButton.get());

    // Elapsed time is now 11 s (1 + 10), so the first button shows 180 - 11 = 169.
    app->advance(10);
    EXPECT_FALSE(first.expired());
    EXPECT_EQ(firstButton->currentTitle(), "169 S后重新获取");
    // This reaches 180 s: the old button resets, and the screen is freed with its countdown.
    app->advance(169);
    EXPECT_TRUE(firstButton->isUserInteractionEnabled());
    EXPECT_EQ(firstButton->currentTitle(), "获取验证码");
    EXPECT_TRUE(first.expired());
}

// The submit sends CheckIdentifyCode with the number and code taken from the fields, even though
// no code was requested first. Of these replies, only a textual code "1000" with the message "成功"
// pushes the reset screen.
TEST(ForgottenPassword, SubmitChecksTheCodeOfTheNumberInTheField) {
    struct Case {
        const char* reply;
        bool pushed;
    } cases[] = {
        {R"({"code":"1000","message":"成功"})", true},
        {R"({"code":"1000","message":"错误"})", false},
        {kxCurl::kFailureReply, false},
        {"<p>", false},
    };
    for (const Case& c : cases) {
        CannedServer server(c.reply);
        AppSession app;
        ASSERT_TRUE(openForgotten(app));
        // No code was asked for on this screen.
        ASSERT_TRUE(app->typeInto("tellEdit", "13512345678"));
        ASSERT_TRUE(app->typeInto("codeEdit", "000111"));
        ASSERT_TRUE(app->tapAction("onclick:"));
        ASSERT_EQ(server.requestCount(), 1u);
        EXPECT_NE(server.lastTarget().find("serviceCode=CheckIdentifyCode"), std::string::npos);
        EXPECT_EQ(nlohmann::json::parse(server.lastParams()),
                  (nlohmann::json{{"mobile", "13512345678"}, {"checkcode", "000111"}}));
        // The pushed screen shows the checked number in tell, and going back returns to the
        // forgotten-password screen.
        if (c.pushed) {
            EXPECT_TRUE(app->alerts().empty());
            EXPECT_EQ(app.topTitle(), "重置密码");
            EXPECT_EQ(app->findOutletAs<plat::TextField>("tell")->text(), "13512345678");
            ASSERT_TRUE(app->tapLeftBarButton());
            EXPECT_EQ(app.topTitle(), "忘记密码");
        } else {
            EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"提交失败，请稍后重试！"}) << c.reply;
            EXPECT_EQ(app.topTitle(), "忘记密码");
        }
    }
}

// The reset screen with the number that passed the check.
struct ResetScreen {
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. The caller's server must answer the check so that the reset screen opens,
    // and that check counts as one request.
    explicit ResetScreen(AppSession& app) {
        EXPECT_TRUE(openForgotten(app));
        EXPECT_TRUE(app->typeInto("tellEdit", "13512345678"));
        EXPECT_TRUE(app->typeInto("codeEdit", "000111"));
        EXPECT_TRUE(app->tapAction("onclick:"));
        EXPECT_EQ(app.topTitle(), "重置密码");
    }
};

// The password rule (6-12 letters and digits) is applied before the confirmation is compared. So a
// short password gives the rule alert even when the confirmation differs, and a case difference
// counts as a mismatch.
TEST(PasswordReset, BadPasswordsAreRefusedInOrderAndNothingIsSent) {
    struct Case {
        const char* password;
        const char* again;
        const char* alert;
    } cases[] = {
        {"abc12", "abc12", "请填写6-12位由字母和数字组成的密码！"},
        {"abc12", "other1", "请填写6-12位由字母和数字组成的密码！"},
        {"", "", "请填写6-12位由字母和数字组成的密码！"},
        {"abc123", "abc124", "确认密码填写错误！"},
        {"abc123", "ABC123", "确认密码填写错误！"},
        {"abc123", "", "确认密码填写错误！"},
    };
    for (const Case& c : cases) {
        CannedServer server(R"({"code":"1000","message":"成功"})");
        AppSession app;
        ResetScreen reset(app);
        ASSERT_TRUE(app->typeInto("newPass", c.password));
        ASSERT_TRUE(app->typeInto("againPass", c.again));
        ASSERT_TRUE(app->tapAction("onClick:"));
        EXPECT_EQ(app.alertMessages(), std::vector<std::string>{c.alert}) << c.password << "/" << c.again;
        // The single request is the identity check made by ResetScreen; the refused reset sends
        // nothing.
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(LoginState::password(), "");
    }
}

// tell cannot be typed into, and changing its text in code does not change what is sent: the
// record carries the checked number as both customer and mobile, with the other fields empty.
TEST(PasswordReset, TheCheckedNumberIsShownReadOnlyAndIsTheOneSent) {
    CannedServer server(R"({"code":"1000","message":"成功"})");
    AppSession app;
    ResetScreen reset(app);
    // From here on, the reset reply has a message other than "成功", so the reset is refused.
    server.setBody(R"({"code":"1000","message":"不行"})");
    auto* tell = app->findOutletAs<plat::TextField>("tell");
    ASSERT_NE(tell, nullptr);
    EXPECT_FALSE(app->typeInto("tell", "9"));
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("newPass")->isSecureTextEntry());
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("againPass")->isSecureTextEntry());
    tell->setText("13999999999");
    ASSERT_TRUE(app->typeInto("newPass", "new456"));
    ASSERT_TRUE(app->typeInto("againPass", "new456"));
    ASSERT_TRUE(app->tapAction("onClick:"));
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(nlohmann::json::parse(server.lastParams()), (nlohmann::json{{"opType", "upd"},
                                                                          {"appUser",
                                                                           {{"id", ""},
                                                                            {"customer", "13512345678"},
                                                                            {"userName", ""},
                                                                            {"mobile", "13512345678"},
                                                                            {"email", ""},
                                                                            {"regTime", ""},
                                                                            {"password", "new456"}}}}));
    EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"密码重置失败，请稍后再试！"});
    EXPECT_EQ(app.topTitle(), "重置密码");
    EXPECT_EQ(LoginState::password(), "");
}

// ResetScreen reaches the reset screen here on a reply that has the message "成功" and no code. The
// reset itself then gets a transfer-failure reply or a non-JSON body.
TEST(PasswordReset, FailedTransfersAreFailures) {
    for (const char* reply : {kxCurl::kFailureReply, "<html>"}) {
        CannedServer server(R"({"message":"成功"})");
        AppSession app;
        ResetScreen reset(app);
        server.setBody(reply);
        ASSERT_TRUE(app->typeInto("newPass", "new456"));
        ASSERT_TRUE(app->typeInto("againPass", "new456"));
        ASSERT_TRUE(app->tapAction("onClick:"));
        EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"密码重置失败，请稍后再试！"}) << reply;
        EXPECT_EQ(LoginState::password(), "");
    }
}

// Full path against the fixture: request a code, fail the check once, pass it, reset the password,
// then log in with the new one.
TEST(PasswordReset, TheResetWithTheSmsCodeThenLogsInWithTheNewPassword) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(openForgotten(app));
    ASSERT_TRUE(app->typeInto("tellEdit", kDemoMobile));
    ASSERT_TRUE(app->tapAction("codeClick:"));
    std::string code = server.smsCode(kDemoMobile);
    ASSERT_EQ(code.size(), 6u);
    app->advance(5);

    // A wrong code first: refused, and the screen stays.
    ASSERT_TRUE(app->typeInto("codeEdit", code == "000000" ? "111111" : "000000"));
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"提交失败，请稍后重试！"});
    ASSERT_TRUE(app->tapAlertButton("OK"));
    // Emptied so that the field holds only the right code.
    app->findOutletAs<plat::TextField>("codeEdit")->setText("");
    ASSERT_TRUE(app->typeInto("codeEdit", code));
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_EQ(app.topTitle(), "重置密码");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("tell")->text(), kDemoMobile);

    ASSERT_TRUE(app->typeInto("newPass", "fresh789"));
    ASSERT_TRUE(app->typeInto("againPass", "fresh789"));
    ASSERT_TRUE(app->tapAction("onClick:"));
    // openAlerts lists alerts still on screen; the success alert has no buttons and goes away by
    // itself.
    auto open = app->openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message, "密码重置成功,跳转到登录页面...");
    EXPECT_EQ(open[0].title, "");
    EXPECT_TRUE(open[0].buttons.empty());
    // The new login screen is pushed onto the same stack, above the forgotten-password and reset
    // screens.
    EXPECT_EQ(app->screenClasses().back(),
              (std::vector<std::string>{"LoginViewController", "ForgetViewController",
                                        "ResetPasswordViewController", "LoginViewController"}));
    // The number is filled in and the password field is empty. The new password is stored, but
    // customer is not, so the user is not logged in yet.
    EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), kDemoMobile);
    EXPECT_EQ(app->findOutletAs<plat::TextField>("passEdit")->text(), "");
    EXPECT_EQ(LoginState::password(), "fresh789");
    EXPECT_EQ(LoginState::read("customer"), "");
    // The success alert stays for 1.5 s: it is still open at 1.499 s and gone at 1.5 s.
    app->advance(1.499);
    EXPECT_EQ(app->openAlerts().size(), 1u);
    app->advance(0.001);
    EXPECT_TRUE(app->openAlerts().empty());

    // The old password is gone.
    ASSERT_TRUE(app->typeInto("passEdit", apptest::kDemoPassword));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    EXPECT_EQ(app->alerts().back().message, "手机号码或密码错误");
    app->findOutletAs<plat::TextField>("passEdit")->setText("");
    ASSERT_TRUE(app->typeInto("passEdit", "fresh789"));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    // A successful login closes the whole stack and stores the customer.
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), kDemoMobile);
    // Lets the countdown started by the code request run out.
    app->advance(180);
}

}  // namespace
