/*
 * Tests the profile menu on tab 1 and its screens for changing the name, the e-mail and the
 * password. Most tests store a login straight through LoginState with fixed values; the last one
 * logs in against the courier fixture. They check the input checks made before any request, and
 * that each change sends an "upd" AppUser record: the stored record with that one field replaced.
 * They also check that the stored value changes only when the reply's message is "成功". Successful
 * name and e-mail changes pop back to the profile screen, while a successful password change
 * closes the whole stack.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/EmailViewController.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/ui/TextField.h"
#include "service/kxCurl.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;
using apptest::CourierServerFixture;

// Rows in section 0 of the tab-1 table that open the profile screen and the password screen.
constexpr long kProfileRow = 3;
constexpr long kPasswordRow = 4;

// Stores a fixed record as though a login had just succeeded. Every later comparison uses these
// values, with password as the stored password.
void logInAs(const std::string& password) {
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", "13800138000"},
                                                  {"userName", "张三"},
                                                  {"mobile", "13800138000"},
                                                  {"email", "demo@example.com"}},
                                password);
}

// Selects tab 1, then taps the row in section 0 of the tableView outlet.
bool openRow(AppSession& app, long row) { return app.selectTab(1) && app->tapRow(0, row, "tableView"); }

// Gives "<missing>" when the screen on top has no such outlet, so a wrong screen fails the
// comparison instead of dereferencing null.
std::string fieldText(AppSession& app, const char* outlet) {
    auto* field = app->findOutletAs<plat::TextField>(outlet);
    return field ? field->text() : "<missing>";
}

// Parses the last request body, expects (without stopping) that opType is "upd", and returns the
// appUser object.
nlohmann::json sentUser(const CannedServer& server) {
    auto params = nlohmann::json::parse(server.lastParams());
    EXPECT_EQ(params["opType"], "upd");
    return params["appUser"];
}

// The name screen shows the stored name in mrName with zsName empty. A name stored while that
// screen is open shows on the profile screen after going back.
TEST(ProfileMenu, ShowsTheStoredValuesAndOpensTheChangeScreens) {
    AppSession app;
    logInAs("abc123");
    ASSERT_TRUE(openRow(app, kProfileRow));
    EXPECT_EQ(app.topTitle(), "修改资料");
    EXPECT_EQ(fieldText(app, "name"), "张三");
    EXPECT_EQ(fieldText(app, "email"), "demo@example.com");

    ASSERT_TRUE(app->tapAction("nameClick:"));
    EXPECT_EQ(app.topTitle(), "修改姓名");
    EXPECT_EQ(fieldText(app, "mrName"), "张三");
    EXPECT_EQ(fieldText(app, "zsName"), "");
    // Read again on coming back into view.
    LoginState::update(LoginState::kUserName, "王五");
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topTitle(), "修改资料");
    EXPECT_EQ(fieldText(app, "name"), "王五");

    ASSERT_TRUE(app->tapAction("emailClick:"));
    EXPECT_EQ(app.topTitle(), "填写邮箱");
    EXPECT_EQ(fieldText(app, "email"), "demo@example.com");
    ASSERT_TRUE(app->tapLeftBarButton());
    ASSERT_TRUE(app->tapLeftBarButton());
    // Two steps back close the stack.
    EXPECT_EQ(app.topStack(), nullptr);
}

// As the table shows, these all fail: uppercase anywhere, an empty string, a one-letter domain
// label, a dot at either end of the local part, a blank, or a missing @.
TEST(ProfileChange, EmailPattern) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"demo@example.com", true},
        {"a.b_c-d@mail.example.cn", true},
        {"a..b__c--d@example.com", true},
        {"abcd@abcd", true},  // any character may follow a domain label
        {"a1@ab-cd.com", true},
        {"Demo@example.com", false},
        {"demo@Example.com", false},
        {"", false},
        {"demo@x.com", false},
        {"demo@mail.x.com", false},
        {".demo@example.com", false},
        {"demo.@example.com", false},
        {"demo@abc", false},
        {"demo@example.", false},
        {"de mo@example.com", false},
        {"demo", false},
    };
    // isEmail is static, so no screen is needed to test it.
    for (const Case& c : cases) EXPECT_EQ(EmailViewController::isEmail(c.text), c.valid) << c.text;
}

// On the password screen the current password is checked first. An empty, wrong or wrongly cased
// one is refused before the new password is looked at. After that comes the 6-12 rule (13
// characters fail), and then the confirmation.
TEST(ProfileChange, BadInputIsRefusedAndNothingIsSent) {
    struct Case {
        long row;
        const char* open;  // action on the profile menu, or nullptr
        std::vector<std::pair<const char*, const char*>> typed;
        const char* alert;
    } cases[] = {
        {kProfileRow, "nameClick:", {}, "真实姓名不能为空！"},
        {kProfileRow, "emailClick:", {{"email", "X"}}, "邮箱格式错误！"},
        {kPasswordRow, nullptr, {{"oldPassWord", "abc124"}, {"passWordNew", "x"}}, "原密码填写错误！"},
        {kPasswordRow, nullptr, {{"passWordNew", "new456"}, {"againPass", "new456"}}, "原密码填写错误！"},
        {kPasswordRow, nullptr, {{"oldPassWord", "ABC123"}, {"passWordNew", "new456"}}, "原密码填写错误！"},
        {kPasswordRow,
         nullptr,
         {{"oldPassWord", "abc123"}, {"passWordNew", "abcdef1234567"}, {"againPass", "abcdef1234567"}},
         "请填写6-12位由字母和数字组成的密码！"},
        {kPasswordRow,
         nullptr,
         {{"oldPassWord", "abc123"}, {"passWordNew", "new456"}, {"againPass", "new457"}},
         "确认密码填写错误！"},
    };
    CannedServer server(R"({"code":"1000","message":"成功"})");
    for (const Case& c : cases) {
        AppSession app;
        logInAs("abc123");
        ASSERT_TRUE(openRow(app, c.row));
        if (c.open) {
            ASSERT_TRUE(app->tapAction(c.open));
        }
        // The e-mail screen opens with the stored address filled in, so it is cleared to make "X"
        // the whole text.
        if (c.open && std::string(c.open) == "emailClick:") {
            app->findOutletAs<plat::TextField>("email")->setText("");
        }
        for (auto [outlet, text] : c.typed) ASSERT_TRUE(app->typeInto(outlet, text));
        ASSERT_TRUE(app->tapAction("btClick:"));
        EXPECT_EQ(app.alertMessages(), std::vector<std::string>{c.alert}) << c.alert;
        EXPECT_EQ(app->alerts()[0].buttons, std::vector<std::string>{"OK"});
        // A refused change leaves every stored value as logInAs set it.
        EXPECT_EQ(LoginState::password(), "abc123");
        EXPECT_EQ(LoginState::read("userName"), "张三");
        EXPECT_EQ(LoginState::read("email"), "demo@example.com");
    }
    // One server spans all cases, so a count of zero shows that no case sent anything.
    EXPECT_EQ(server.requestCount(), 0u);
}

// With nothing stored there is nothing to match: an empty current password is refused, not taken as a
// match for the missing one.
TEST(ProfileChange, WithNoStoredPasswordAnEmptyCurrentPasswordIsRefused) {
    // Removing the "password" entry from the shared CredentialStore leaves the screen no stored
    // password to compare with.
    CannedServer server(R"({"code":"1000","message":"成功"})");
    AppSession app;
    logInAs("abc123");
    plat::CredentialStore::shared().remove("password");
    ASSERT_TRUE(openRow(app, kPasswordRow));
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("oldPassWord")->isSecureTextEntry());
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("passWordNew")->isSecureTextEntry());
    EXPECT_TRUE(app->findOutletAs<plat::TextField>("againPass")->isSecureTextEntry());
    ASSERT_TRUE(app->typeInto("passWordNew", "new456"));
    ASSERT_TRUE(app->typeInto("againPass", "new456"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app.alertMessages(), std::vector<std::string>{"原密码填写错误！"});
    EXPECT_EQ(server.requestCount(), 0u);
}

// Each screen sends the whole stored record with its one change, and only "成功" counts.
TEST(ProfileChange, SendsTheStoredRecordWithTheChangeAndStoresItOnlyOnSuccess) {
    struct Case {
        const char* reply;
        bool accepted;
    } replies[] = {
        {R"({"code":"1000","message":"成功"})", true},
        {R"({"code":"1000","message":"已修改"})", false},
        {R"({"code":"8004"})", false},
        {kxCurl::kFailureReply, false},
        {"oops", false},
    };
    for (const Case& r : replies) {
        CannedServer server(r.reply);
        AppSession app;
        logInAs("abc123");

        // Name: one blank is a name.
        ASSERT_TRUE(openRow(app, kProfileRow));
        ASSERT_TRUE(app->tapAction("nameClick:"));
        ASSERT_TRUE(app->typeInto("zsName", "李 雷"));
        ASSERT_TRUE(app->tapAction("btClick:"));
        ASSERT_EQ(server.requestCount(), 1u);
        EXPECT_NE(server.lastTarget().find("serviceCode=AppUser"), std::string::npos);
        // Blanks are taken out of the signed text, inside values too.
        EXPECT_EQ(sentUser(server), (nlohmann::json{{"id", ""},
                                                    {"customer", "13800138000"},
                                                    {"userName", "李雷"},
                                                    {"mobile", "13800138000"},
                                                    {"email", "demo@example.com"},
                                                    {"regTime", ""},
                                                    {"password", ""}}));
        // On failure the screen stays, so the test goes back by hand before reading the profile
        // screen.
        EXPECT_EQ(app.alertMessages().back(),
                  r.accepted ? "真实姓名修改成功！" : "真实姓名修改失败，请稍后再试！");
        EXPECT_EQ(LoginState::read("userName"), r.accepted ? "李 雷" : "张三");
        EXPECT_EQ(app.topTitle(), r.accepted ? "修改资料" : "修改姓名") << r.reply;
        if (!r.accepted) {
            ASSERT_TRUE(app->tapLeftBarButton());
        }
        EXPECT_EQ(fieldText(app, "name"), r.accepted ? "李 雷" : "张三");

        // E-mail: edited in place; the record keeps the name as stored when the screen loaded.
        ASSERT_TRUE(app->tapAction("emailClick:"));
        app->findOutletAs<plat::TextField>("email")->setText("");
        ASSERT_TRUE(app->typeInto("email", "new.mail@example.org"));
        ASSERT_TRUE(app->tapAction("btClick:"));
        ASSERT_EQ(server.requestCount(), 2u);
        nlohmann::json user = sentUser(server);
        EXPECT_EQ(user["email"], "new.mail@example.org");
        // After a successful name change the stored name has its blank, but the sent copy has the
        // blank taken out.
        EXPECT_EQ(user["userName"], r.accepted ? "李雷" : "张三");
        // The name and e-mail records both carry an empty password.
        EXPECT_EQ(user["password"], "");
        EXPECT_EQ(app.alertMessages().back(), r.accepted ? "邮箱修改成功！" : "邮箱修改失败，请稍后再试！");
        EXPECT_EQ(LoginState::read("email"), r.accepted ? "new.mail@example.org" : "demo@example.com");
        EXPECT_EQ(app.topTitle(), r.accepted ? "修改资料" : "填写邮箱");
        if (!r.accepted) {
            ASSERT_TRUE(app->tapLeftBarButton());
        }
        EXPECT_EQ(fieldText(app, "email"), LoginState::read("email"));
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr);

        // Password: the whole stack closes on success.
        ASSERT_TRUE(openRow(app, kPasswordRow));
        ASSERT_TRUE(app->typeInto("oldPassWord", "abc123"));
        ASSERT_TRUE(app->typeInto("passWordNew", "new456"));
        ASSERT_TRUE(app->typeInto("againPass", "new456"));
        ASSERT_TRUE(app->tapAction("btClick:"));
        // All three changes are sent whether or not the earlier ones were accepted.
        ASSERT_EQ(server.requestCount(), 3u);
        user = sentUser(server);
        EXPECT_EQ(user["password"], "new456");
        EXPECT_EQ(user["customer"], "13800138000");
        EXPECT_EQ(user["regTime"], "");
        EXPECT_EQ(app.alertMessages().back(), r.accepted ? "密码修改成功！" : "密码修改失败，请稍后再试！");
        EXPECT_EQ(LoginState::password(), r.accepted ? "new456" : "abc123");
        // Only an accepted password change closes the stack.
        EXPECT_EQ(app.topStack() == nullptr, r.accepted) << r.reply;
        // Each change shows exactly one result alert.
        EXPECT_EQ(app->alerts().size(), 3u);
    }
}

// The screen reads the stored password when it loads, so a password stored later is ignored.
// "abc123" still matches on both taps. The reply's message is not "成功", so each tap fails, and the
// screen stays for the second try.
TEST(ProfileChange, ASecondPasswordChangeOnTheSameScreenComparesWithThePasswordReadAtLoading) {
    CannedServer server(R"({"code":"1000","message":"稍后"})");
    AppSession app;
    logInAs("abc123");
    ASSERT_TRUE(openRow(app, kPasswordRow));
    LoginState::updatePassword("changed1");
    ASSERT_TRUE(app->typeInto("oldPassWord", "abc123"));
    ASSERT_TRUE(app->typeInto("passWordNew", "new456"));
    ASSERT_TRUE(app->typeInto("againPass", "new456"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(app.alertMessages(),
              (std::vector<std::string>{"密码修改失败，请稍后再试！", "密码修改失败，请稍后再试！"}));
}

// Every change succeeds against the fixture. Logging out and back in with the new password then
// shows the name and e-mail kept by the server.
TEST(ProfileChange, EachChangeReachesTheServer) {
    CourierServerFixture server;
    AppSession app;
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(apptest::kDemoMobile, apptest::kDemoPassword));
    ASSERT_EQ(app.topStack(), nullptr);

    ASSERT_TRUE(openRow(app, kProfileRow));
    ASSERT_TRUE(app->tapAction("nameClick:"));
    ASSERT_TRUE(app->typeInto("zsName", "李雷"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    ASSERT_TRUE(app->tapAction("emailClick:"));
    app->findOutletAs<plat::TextField>("email")->setText("");
    ASSERT_TRUE(app->typeInto("email", "lilei@example.net"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(fieldText(app, "name"), "李雷");
    EXPECT_EQ(fieldText(app, "email"), "lilei@example.net");
    ASSERT_TRUE(app->tapLeftBarButton());

    ASSERT_TRUE(openRow(app, kPasswordRow));
    ASSERT_TRUE(app->typeInto("oldPassWord", apptest::kDemoPassword));
    ASSERT_TRUE(app->typeInto("passWordNew", "next2024"));
    ASSERT_TRUE(app->typeInto("againPass", "next2024"));
    ASSERT_TRUE(app->tapAction("btClick:"));
    EXPECT_EQ(app.alertMessages(),
              (std::vector<std::string>{"真实姓名修改成功！", "邮箱修改成功！", "密码修改成功！"}));
    EXPECT_EQ(app.topStack(), nullptr);

    // A fresh login reads the account back from the server.
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(LoginState::read("customer"), "");
    ASSERT_TRUE(app.logIn(apptest::kDemoMobile, "next2024"));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("userName"), "李雷");
    EXPECT_EQ(LoginState::read("email"), "lilei@example.net");
    EXPECT_EQ(LoginState::password(), "next2024");
}

}  // namespace
