// A new customer's whole account life over real HTTP against courier-server: registration, login,
// profile changes, a forgotten password reset with the SMS code from the server's log, and the
// login with the reset password.

#include <gtest/gtest.h>

#include "platform/foundation/CredentialStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;

constexpr char kMobile[] = "18612345678";

void clearField(AppSession& app, const char* outlet) {
    app->findOutletAs<plat::TextField>(outlet)->setText("");
}

TEST(AccountJourney, RegisterChangeTheProfileResetThePasswordAndLogIn) {
    CourierServerFixture server;
    AppSession app;

    // Registration, from the login screen of the me tab.
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app->tapRightBarButton());
    ASSERT_EQ(app.topTitle(), "注册");
    ASSERT_TRUE(app->typeInto("nameEdit", kMobile));
    ASSERT_TRUE(app->typeInto("passwEdit", "first123"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    ASSERT_EQ(app->alerts().back().message, "注册成功，正在跳转登录页面...");
    ASSERT_TRUE(app->tapAlertButton("OK"));

    // The same number twice is refused.
    ASSERT_TRUE(app->tapRightBarButton());
    ASSERT_EQ(app.topTitle(), "注册");
    ASSERT_TRUE(app->typeInto("nameEdit", kMobile));
    ASSERT_TRUE(app->typeInto("passwEdit", "second12"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app->alerts().back().message, "该用户已经存在!");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    ASSERT_TRUE(app->tapLeftBarButton());

    // The new login screen shows the number; the login closes the whole stack.
    EXPECT_EQ(app.topTitle(), "登陆");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), kMobile);
    ASSERT_TRUE(app->typeInto("passEdit", "first123"));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    ASSERT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), kMobile);
    EXPECT_EQ(app->findOutletAs<plat::Label>("userName")->text(), kMobile);

    // A name and an e-mail address.
    ASSERT_TRUE(app->tapRow(0, 3, "tableView"));
    EXPECT_EQ(app->findOutletAs<plat::TextField>("name")->text(), "");
    ASSERT_TRUE(app->tapAction("nameClick:"));
    ASSERT_TRUE(app->typeInto("zsName", "王小明"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app->alerts().back().message, "真实姓名修改成功！");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    ASSERT_TRUE(app->tapAction("emailClick:"));
    ASSERT_TRUE(app->typeInto("email", "xiaoming@example.com"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    ASSERT_TRUE(app->tapAlertButton("OK"));
    EXPECT_EQ(app->findOutletAs<plat::TextField>("name")->text(), "王小明");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("email")->text(), "xiaoming@example.com");
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app->findOutletAs<plat::Label>("userName")->text(), "王小明");

    // A password change with a wrong current password, then the right one.
    ASSERT_TRUE(app->tapRow(0, 4, "tableView"));
    ASSERT_TRUE(app->typeInto("oldPassWord", "first124"));
    ASSERT_TRUE(app->typeInto("passWordNew", "second12"));
    ASSERT_TRUE(app->typeInto("againPass", "second12"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app->alerts().back().message, "原密码填写错误！");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    clearField(app, "oldPassWord");
    ASSERT_TRUE(app->typeInto("oldPassWord", "first123"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app->alerts().back().message, "密码修改成功！");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(plat::CredentialStore().get("password"), "second12");

    // Log out, forget the password and reset it with the SMS code.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    ASSERT_EQ(app.topTitle(), "登陆");
    ASSERT_TRUE(app->tapAction("forgetClick:"));
    ASSERT_EQ(app.topTitle(), "忘记密码");
    ASSERT_TRUE(app->typeInto("tellEdit", kMobile));
    ASSERT_TRUE(app->tapAction("codeClick:"));
    app->advance(0);
    EXPECT_EQ(app->findOutletAs<plat::Button>("codeBt")->currentTitle(), "180 S后重新获取");
    std::string code = server.smsCode(kMobile);
    ASSERT_EQ(code.size(), 6u);
    app->advance(30);
    ASSERT_TRUE(app->typeInto("codeEdit", code));
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_EQ(app.topTitle(), "重置密码");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("tell")->text(), kMobile);
    ASSERT_TRUE(app->typeInto("newPass", "third123"));
    ASSERT_TRUE(app->typeInto("againPass", "third123"));
    ASSERT_TRUE(app->tapAction("onClick:"));
    EXPECT_EQ(app->alerts().back().message, "密码重置成功,跳转到登录页面...");
    app->advance(1.5);
    EXPECT_TRUE(app->openAlerts().empty());
    EXPECT_EQ(plat::CredentialStore().get("password"), "third123");

    // The password before the reset no longer opens the account.
    ASSERT_EQ(app.topTitle(), "登陆");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), kMobile);
    ASSERT_TRUE(app->typeInto("passEdit", "second12"));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    EXPECT_EQ(app->alerts().back().message, "手机号码或密码错误");
    ASSERT_TRUE(app->tapAlertButton("OK"));
    clearField(app, "passEdit");
    ASSERT_TRUE(app->typeInto("passEdit", "third123"));
    ASSERT_TRUE(app->tapAction("lgIn:"));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), kMobile);
    EXPECT_EQ(LoginState::read("userName"), "王小明");
    EXPECT_EQ(LoginState::read("email"), "xiaoming@example.com");

    // The countdown of the forgotten-password screen outlives it; let it end.
    app->advance(180);
}

}  // namespace
