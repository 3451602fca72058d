/*
 * Drives the feedback form, reached from row 4 of the tab at index 2, through a whole app session
 * that talks to a canned server. It checks which alert each kind of bad input raises, what a valid
 * submit sends, how a refused or unreadable reply is handled, and how the view moves for the
 * keyboard. Each test logs in through LoginState first, opens the form, fills its outlets, taps
 * the submit action, then inspects alerts, server requests and the navigation stack.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/FeedbackViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// Stores a login for customer c-7 with password pw. When mobile is null the key is left out
// entirely, and a missing key reads back as an empty string, so the form opens with an empty phone
// field.
void logIn(const char* mobile) {
    plat::Json::Value data{{"customer", "c-7"}};
    if (mobile) data["mobile"] = mobile;
    LoginState::storeAfterLogin(data, "pw");
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. A null
// result means the top screen is not the feedback form.
FeedbackViewController* openFeedback(AppSession& app) {
    EXPECT_TRUE(app.selectTab(2));
    EXPECT_TRUE(app->tapRow(0, 4, "tableView"));
    return dynamic_cast<FeedbackViewController*>(app->topContentScreen());
}

// A null tell leaves the phone field with whatever the form filled in from the stored mobile.
void fill(AppSession& app, const char* name, const char* tell, const char* text) {
    app->findOutletAs<plat::TextField>("nameEdit")->setText(name);
    if (tell) app->findOutletAs<plat::TextField>("tellEdit")->setText(tell);
    app->findOutletAs<plat::TextView>("feedbackEdit")->setText(text);
}

TEST(FeedbackForm, ChecksRunInOrderAndAFailedCheckSendsNothing) {
    // The first four cases each miss the name or the text and all get the first message, even when
    // the phone is blank as well, so that check runs before the phone is looked at. The last three
    // fill both fields and fail only on the phone: blank, containing a letter, or blank because no
    // mobile was stored.
    struct Case {
        const char* storedMobile;  // nullptr: none stored
        const char* name;
        const char* tell;  // nullptr: as the form opened
        const char* text;
        const char* message;
    } cases[] = {
        {"13800138000", "", nullptr, "", "请填写所有内容！"},
        {"13800138000", "", nullptr, "建议", "请填写所有内容！"},
        {"13800138000", "王五", nullptr, "", "请填写所有内容！"},
        {"13800138000", "", "", "", "请填写所有内容！"},
        {"13800138000", "王五", "", "建议", "联系电话格式错误！"},
        {"13800138000", "王五", "1380013800a", "建议", "联系电话格式错误！"},
        {nullptr, "王五", nullptr, "建议", "联系电话格式错误！"},
    };
    CannedServer server(R"({"code":"1000"})");
    for (const Case& c : cases) {
        AppSession app;
        logIn(c.storedMobile);
        ASSERT_NE(openFeedback(app), nullptr);
        // The phone field opens prefilled with the stored mobile, or empty when none was stored.
        EXPECT_EQ(app->findOutletAs<plat::TextField>("tellEdit")->text(),
                  c.storedMobile ? c.storedMobile : "");
        // The server outlives every case, so each case compares request counts against this
        // baseline.
        std::size_t before = server.requestCount();
        fill(app, c.name, c.tell, c.text);
        ASSERT_TRUE(app->tapAction("onclick:"));
        auto alerts = app->alerts();
        ASSERT_EQ(alerts.size(), 1u) << c.message;
        EXPECT_EQ(alerts[0].message, c.message);
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(server.requestCount(), before);
        EXPECT_EQ(app.topTitle(), "意见反馈");
    }
}

TEST(FeedbackForm, SendsASuggestionWithTheNameAndPhoneAsItsAddress) {
    CannedServer server(R"({"code":"1000","message":"成功","data":""})");
    AppSession app;
    logIn("15912345678");
    ASSERT_NE(openFeedback(app), nullptr);
    auto* scroll = app->findOutletAs<plat::ScrollView>("scrollview");
    // The scroll content is as wide as the screen and twice as tall; for this session's screen
    // that gives 320 by 2 × 568.
    EXPECT_EQ(scroll->contentSize(), plat::Size(320, 2 * 568));
    std::size_t before = server.requestCount();
    fill(app, "王五", nullptr, "希望增加夜间取件");
    ASSERT_TRUE(app->tapAction("onclick:"));

    ASSERT_EQ(server.requestCount(), before + 1);
    EXPECT_NE(server.lastTarget().find("serviceCode=Complaint"), std::string::npos);
    // Both tel fields carry the stored mobile because the phone field was left untouched. The
    // typed name goes only into addressBook.linkMan, and every field the form does not fill is
    // sent as an empty string.
    nlohmann::ordered_json expected = {
        {"customer", "c-7"},
        {"billcode", ""},
        {"content", "希望增加夜间取件"},
        {"opType", ""},
        {"tel", "15912345678"},
        {"complaintType", "建议"},
        {"addressBook",
         {{"id", ""},
          {"customer", ""},
          {"linkMan", "王五"},
          {"province", ""},
          {"city", ""},
          {"county", ""},
          {"address", ""},
          {"tel", "15912345678"},
          {"flag", "1"},
          {"addressType", ""}}},
    };
    // ordered_json keeps keys in the order they appear, and its equality compares them in that
    // order. This check therefore fixes the key order of the request as well as its values.
    EXPECT_EQ(nlohmann::ordered_json::parse(server.lastParams()), expected) << server.lastParams();
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "意见提交成功！");
    // A successful submit closes the pushed stack, leaving nothing above the tabs.
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(FeedbackForm, ARefusedOrUnreadableReplyKeepsTheFormOpen) {
    // A refusal code that carries a message and a reply that is not JSON both end in the same
    // failure alert.
    for (const char* reply : {R"({"code":"8002","message":"参数错误"})", "not json"}) {
        CannedServer server(reply);
        AppSession app;
        logIn("13800138000");
        ASSERT_NE(openFeedback(app), nullptr);
        fill(app, "王五", nullptr, "建议");
        ASSERT_TRUE(app->tapAction("onclick:"));
        // Uses back() because the newest alert is the one this reply raised.
        ASSERT_FALSE(app->alerts().empty());
        EXPECT_EQ(app->alerts().back().message, "意见提交失败！") << reply;
        EXPECT_EQ(app.topTitle(), "意见反馈");
        EXPECT_EQ(app->findOutletAs<plat::TextView>("feedbackEdit")->text(), "建议");
    }
}

TEST(FeedbackForm, OnlyTheSuggestionTextLiftsAndReturnEndsIt) {
    CannedServer server;
    AppSession app;
    logIn("13800138000");
    FeedbackViewController* form = openFeedback(app);
    ASSERT_NE(form, nullptr);
    plat::View& view = *form->view();
    auto* text = app->findOutletAs<plat::TextView>("feedbackEdit");
    ASSERT_EQ(text->tag(), 3);

    ASSERT_TRUE(app->typeInto("tellEdit", "9"));
    // Editing the phone field does not move the view: it stays at 64 both before and after Return.
    EXPECT_EQ(view.frame().y(), 64);
    ASSERT_TRUE(app->pressReturn());
    EXPECT_EQ(view.frame().y(), 64);

    // 64 + 30 x 3 - 113 = 41.
    ASSERT_TRUE(app->typeInto("feedbackEdit", "好"));
    EXPECT_EQ(view.frame().y(), -41);
    // The scroll view is offset by the same 41 points the view moved up.
    EXPECT_EQ(app->findOutletAs<plat::ScrollView>("scrollview")->contentOffset().y, 41);
    // The line break is refused; the text view ends editing.
    EXPECT_FALSE(app->pressReturn());
    EXPECT_EQ(text->text(), "好");
    EXPECT_FALSE(text->isEditing());
    // Once editing ends, the view sits at 65, one point below the 64 it started from.
    EXPECT_EQ(view.frame().y(), 65);
}

}  // namespace
