/*
 * Drives the complaint form, reached from tab 1's third row, in a full app session against a
 * canned server: what it shows on opening, the order of its input checks, the JSON it sends, how
 * it treats replies, the return key, the keyboard lift figures, the area field's picker toggle and
 * the locate-me fill. Each test logs in first so the form has a customer and a stored mobile; fill
 * types all seven fields by outlet name, and Form's defaults make a complaint that passes every
 * check, which single cases then spoil.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/ComplainViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/KeyboardLift.h"
#include "shell/LocateMe.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// Cases built with designated initializers change one or two fields; the others keep these valid
// values.
struct Form {
    const char* billcode = "100000000001";
    const char* tell = "13800138000";
    const char* linkMan = "李四";
    const char* phone = "13912345678";
    const char* area = "广东省 深圳市 南山区";
    const char* detail = "科技南路18号";
    const char* complain = "包裹外箱破损";
};

// The stored customer c-42 and this mobile are what the form reads back as its customer and
// default contact phone.
void logIn(const char* mobile = "13800138000") {
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", "c-42"}, {"mobile", mobile}}, "pw");
}

// Section 0, row 2 of the Me tab's tableView; a failed cast gives nullptr, which the callers
// assert against.
ComplainViewController* openComplaint(AppSession& app) {
    EXPECT_TRUE(app.selectTab(1));
    EXPECT_TRUE(app->tapRow(0, 2, "tableView"));
    return dynamic_cast<ComplainViewController*>(app->topContentScreen());
}

void fill(AppSession& app, const Form& form) {
    EXPECT_TRUE(apptest::fillFields(app.harness(), {{"billcode", form.billcode},
                                                    {"tell", form.tell},
                                                    {"linkMan", form.linkMan},
                                                    {"phone", form.phone},
                                                    {"area", form.area},
                                                    {"detail", form.detail},
                                                    {"complain", form.complain}}));
}

TEST(ComplaintForm, OpensFromTheMeTabWithTheStoredMobileAsContactPhone) {
    AppSession app;
    logIn("13512345678");
    ComplainViewController* form = openComplaint(app);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(app.topTitle(), "我要投诉");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("tell")->text(), "13512345678");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("billcode")->text(), "");
    EXPECT_EQ(form->customer(), "c-42");
    auto* scroll = app->findOutletAs<plat::ScrollView>("scrollview");
    // The scroll view fills the 320 x 568 screen and scrolls through three screen heights of
    // content.
    EXPECT_EQ(scroll->frame(), plat::Rect(0, 0, 320, 568));
    EXPECT_EQ(scroll->contentSize(), plat::Size(320, 3 * 568));

    ASSERT_TRUE(app->tapLeftBarButton());
    // Back from the form pops it, leaving no stack on top.
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(ComplaintForm, ChecksRunInOrderAndAFailedCheckSendsNothing) {
    // The cases follow the order the checks run in: presence of contact name, area, street and
    // complaint first, where an area of two words counts as missing; then a 12-digit bill code,
    // then the contact phone, then the recipient's phone. Blanking two fields shows which check
    // comes first: an empty bill code with an empty contact name gives the fill-all message, with
    // an empty contact phone the bill-code one.
    struct Case {
        Form form;
        const char* message;
    } cases[] = {
        {{"", "", "", "", "", "", ""}, "请填写所有内容！"},
        {{.linkMan = ""}, "请填写所有内容！"},
        {{.area = ""}, "请填写所有内容！"},
        {{.area = "广东省 深圳市"}, "请填写所有内容！"},
        {{.detail = ""}, "请填写所有内容！"},
        {{.complain = ""}, "请填写所有内容！"},
        {{.billcode = "", .linkMan = ""}, "请填写所有内容！"},
        {{.billcode = ""}, "请输入12位运单号！"},
        {{.billcode = "10000000000"}, "请输入12位运单号！"},
        {{.billcode = "1000000000011"}, "请输入12位运单号！"},
        {{.billcode = "10000000000a"}, "请输入12位运单号！"},
        {{.billcode = "", .tell = ""}, "请输入12位运单号！"},
        {{.tell = ""}, "联系电话格式错误！"},
        {{.tell = "12800138000"}, "联系电话格式错误！"},
        {{.tell = "1380013800"}, "联系电话格式错误！"},
        {{.tell = "", .phone = ""}, "联系电话格式错误！"},
        {{.phone = "1391234567"}, "收件人电话格式错误！"},
        {{.phone = "16912345678"}, "收件人电话格式错误！"},
    };
    // One server for all cases; each compares its request count with the count before it, so a
    // stray request in any case shows.
    CannedServer server(R"({"code":"1000"})");
    for (const Case& c : cases) {
        // A fresh session per case, so no alert or typed text carries over.
        AppSession app;
        logIn();
        ASSERT_NE(openComplaint(app), nullptr);
        std::size_t before = server.requestCount();
        fill(app, c.form);
        ASSERT_TRUE(app->tapAction("onclick:"));
        auto alerts = app->alerts();
        ASSERT_EQ(alerts.size(), 1u) << c.message;
        EXPECT_EQ(alerts[0].message, c.message);
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        // Nothing was sent and the form stays on top.
        EXPECT_EQ(server.requestCount(), before);
        EXPECT_EQ(app.topTitle(), "我要投诉");
    }
}

TEST(ComplaintForm, SendsTheComplaintWithTheRecipientsAddress) {
    // The area text is split on single spaces: a fourth word is dropped, and two spaces in a row
    // give an empty city between province and county.
    struct Case {
        const char* tell;
        const char* area;
        const char* province;
        const char* city;
        const char* county;
    } cases[] = {
        {"13800138000", "广东省 深圳市 南山区", "广东省", "深圳市", "南山区"},
        {"15800138000", "北京市 北京市 朝阳区 建国路", "北京市", "北京市", "朝阳区"},
        {"18800138000", "广东省  南山区", "广东省", "", "南山区"},
    };
    for (const Case& c : cases) {
        // A server per case, so lastTarget and lastParams belong to this submission alone.
        CannedServer server(R"({"code":"1000","message":"成功","data":""})");
        AppSession app;
        logIn();
        ASSERT_NE(openComplaint(app), nullptr);
        std::size_t before = server.requestCount();
        Form form;
        form.tell = c.tell;
        form.area = c.area;
        fill(app, form);
        ASSERT_TRUE(app->tapAction("onclick:"));

        ASSERT_EQ(server.requestCount(), before + 1) << c.area;
        EXPECT_NE(server.lastTarget().find("serviceCode=Complaint"), std::string::npos);
        // The contact phone goes out as tel and the recipient's phone as addressBook.tel; opType,
        // addressType, id and the address book's customer are sent empty and flag as "1".
        nlohmann::ordered_json expected = {
            {"customer", "c-42"},
            {"billcode", "100000000001"},
            {"content", "包裹外箱破损"},
            {"opType", ""},
            {"tel", c.tell},
            {"complaintType", "投诉"},
            {"addressBook",
             {{"id", ""},
              {"customer", ""},
              {"linkMan", "李四"},
              {"province", c.province},
              {"city", c.city},
              {"county", c.county},
              {"address", "科技南路18号"},
              {"tel", "13912345678"},
              {"flag", "1"},
              {"addressType", ""}}},
        };
        EXPECT_EQ(nlohmann::ordered_json::parse(server.lastParams()), expected) << server.lastParams();

        // Accepted: the alert stays up while the form is already gone.
        ASSERT_EQ(app->openAlerts().size(), 1u);
        EXPECT_EQ(app->openAlerts()[0].message, "投诉成功！");
        EXPECT_EQ(app->openAlerts()[0].buttons, std::vector<std::string>{"OK"});
        // topStack null: the form was popped while its alert stays open.
        EXPECT_EQ(app.topStack(), nullptr);
    }
}

TEST(ComplaintForm, AnythingButCode1000KeepsTheFormOpenWithEverythingTyped) {
    // A numeric 1000 is taken like the string one, while "1000 " with a trailing space, code "0",
    // an error code and an HTML body each give 投诉失败！.
    struct Case {
        const char* reply;
        bool accepted;
    } cases[] = {
        {R"({"code":1000})", true},
        {R"({"code":"8002","message":"参数错误"})", false},
        {R"({"message":"","code":"0"})", false},
        {R"({"code":"1000 "})", false},
        {"<html>busy</html>", false},
    };
    for (const Case& c : cases) {
        CannedServer server(c.reply);
        AppSession app;
        logIn();
        ASSERT_NE(openComplaint(app), nullptr);
        fill(app, Form{});
        ASSERT_TRUE(app->tapAction("onclick:"));
        ASSERT_FALSE(app->alerts().empty());
        EXPECT_EQ(app->alerts().back().message, c.accepted ? "投诉成功！" : "投诉失败！") << c.reply;
        EXPECT_EQ(app.topStack() == nullptr, c.accepted) << c.reply;
        // A refused reply keeps what was typed, so nothing has to be entered again.
        if (!c.accepted) {
            EXPECT_EQ(app->findOutletAs<plat::TextField>("area")->text(), "广东省 深圳市 南山区");
            EXPECT_EQ(app->findOutletAs<plat::TextView>("complain")->text(), "包裹外箱破损");
        }
    }
    // A failed submit can be repeated at once.
    CannedServer server(R"({"code":"8002"})");
    AppSession app;
    logIn();
    ASSERT_NE(openComplaint(app), nullptr);
    fill(app, Form{});
    ASSERT_TRUE(app->tapAction("onclick:"));
    ASSERT_TRUE(app->tapAlertButton("OK"));
    // The same server now answers 1000, so tapping again with the same filled form is accepted.
    server.setBody(R"({"code":"1000"})");
    ASSERT_TRUE(app->tapAction("onclick:"));
    EXPECT_EQ(app->alerts().back().message, "投诉成功！");
    EXPECT_EQ(app.topStack(), nullptr);
}

TEST(ComplaintForm, ANonJsonReplyIsLogged) {
    CannedServer server("not json");
    AppSession app;
    logIn();
    ASSERT_NE(openComplaint(app), nullptr);
    fill(app, Form{});
    ASSERT_TRUE(app->tapAction("onclick:"));
    // The log is matched on a substring of its line.
    EXPECT_TRUE(app->logContains("JSON解析失败jsonData"));
}

TEST(ComplaintForm, ReturnInTheComplaintTextEndsEditingWithoutALineBreak) {
    AppSession app;
    logIn();
    ASSERT_NE(openComplaint(app), nullptr);
    ASSERT_TRUE(app->typeInto("complain", "破损"));
    // The line break is refused; the text view ends editing.
    EXPECT_FALSE(app->pressReturn());
    auto* text = app->findOutletAs<plat::TextView>("complain");
    EXPECT_EQ(text->text(), "破损");
    EXPECT_FALSE(text->isEditing());
    // Only a typed return is refused; pasted text keeps its line break.
    EXPECT_TRUE(app->pasteInto("complain", "a\nb"));
    EXPECT_EQ(text->text(), "破损a\nb");
}

TEST(ComplaintForm, TheEditedControlLiftsByItsTagAndTheViewSettlesWhenEditingEnds) {
    AppSession app;
    logIn();
    ComplainViewController* form = openComplaint(app);
    ASSERT_NE(form, nullptr);
    auto* scroll = app->findOutletAs<plat::ScrollView>("scrollview");
    plat::View& view = *form->view();
    // The form view starts 64 points down; a lift is top + tag × step − 113, where 113 is 568 / 5
    // cut to a whole number and the step is 15 for text fields.
    ASSERT_EQ(view.frame().y(), 64);
    ASSERT_EQ(app->findOutletAs<plat::TextField>("linkMan")->tag(), 3);
    ASSERT_EQ(app->findOutletAs<plat::TextField>("phone")->tag(), 4);

    // Tag 3: 64 + 45 - 113 = -4, nothing moves.
    ASSERT_TRUE(app->typeInto("linkMan", "李"));
    EXPECT_EQ(view.frame().y(), 64);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    ASSERT_TRUE(app->pressReturn());

    // Tag 4: 64 + 60 - 113 = 11.
    ASSERT_TRUE(app->typeInto("phone", "1"));
    EXPECT_EQ(view.frame().y(), -11);
    EXPECT_EQ(scroll->contentOffset().y, 11);
    // Only the top moves; the height stays 568 − 64 = 504.
    EXPECT_EQ(view.frame().height(), 568 - 64);
    ASSERT_TRUE(app->pressReturn());
    EXPECT_EQ(view.frame().y(), 64);
    // Ending editing puts the top back but leaves the scroll offset where the lift set it.
    EXPECT_EQ(scroll->contentOffset().y, 11);

    // The text view (tag 7) steps by 20: 64 + 140 - 113 = 91; it settles one point lower.
    ASSERT_TRUE(app->typeInto("complain", "x"));
    EXPECT_EQ(view.frame().y(), -91);
    EXPECT_EQ(scroll->contentOffset().y, 91);
    // The line break is refused; the text view ends editing.
    EXPECT_FALSE(app->pressReturn());
    // After the text view the top settles at 65, one point below 64, and the next lift starts from
    // there.
    EXPECT_EQ(view.frame().y(), 65);

    // From 65 the phone field lifts by 12.
    ASSERT_TRUE(app->typeInto("phone", "3"));
    // 65 + 4 × 15 − 113 = 12.
    EXPECT_EQ(view.frame().y(), -12);
}

TEST(KeyboardLift, FiguresAreCutToWholePointsAndTheFifthTowardZero) {
    // Each case checks whole(top) + tag × step − whole(height / 5), cut toward zero: 64.9 counts
    // as 64; 569.9 / 5 still gives 113; and a top of −11.5 with height 480 gives −11 + 60 − 96 =
    // −47.
    struct Case {
        double top;
        long tag;
        long step;
        double height;
        long offset;
    } cases[] = {
        {64, 4, 15, 568, 11},   {64, 3, 15, 568, -4},   {64, 2, 30, 568, 11},
        {64.9, 4, 15, 568, 11}, {64, 4, 15, 569.9, 11}, {-11.5, 4, 15, 480, -47},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyboardLift::lift(c.tag, c.step, c.top, c.height), c.offset) << c.top << " " << c.height;
    }
}

TEST(ComplaintForm, TheAreaFieldOpensThePickerOnEveryOtherStartOfEditing) {
    // The toggle is static and outlives sessions, so it is set to a known value first.
    ComplainViewController::setPickerToggleForTesting(false);
    AppSession app;
    logIn();
    ASSERT_NE(openComplaint(app), nullptr);

    ASSERT_TRUE(app->tapOutlet("area"));
    EXPECT_NE(dynamic_cast<ChooseAreaViewController*>(app->topContentScreen()), nullptr);
    // Each start of editing flips the toggle; it is true after a start that opened the picker.
    EXPECT_TRUE(ComplainViewController::pickerToggle());
    // Leaving the picker by its back button hands nothing over.
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topTitle(), "我要投诉");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("area")->text(), "");

    // The next start of editing lets the customer type.
    ASSERT_TRUE(app->typeInto("area", "广东省 深圳市 南山区"));
    EXPECT_EQ(app.topTitle(), "我要投诉");
    EXPECT_FALSE(ComplainViewController::pickerToggle());
    EXPECT_EQ(app->findOutletAs<plat::TextField>("area")->text(), "广东省 深圳市 南山区");
    ASSERT_TRUE(app->pressReturn());

    // The toggle outlives the form: a new form's first start of editing follows on from it.
    ASSERT_TRUE(app->tapOutlet("area"));
    EXPECT_NE(dynamic_cast<ChooseAreaViewController*>(app->topContentScreen()), nullptr);
    ASSERT_TRUE(app->tapLeftBarButton());
    // The first back leaves the picker, the second leaves the form, so the form is opened anew.
    ASSERT_TRUE(app->tapLeftBarButton());
    ASSERT_NE(openComplaint(app), nullptr);
    // The last picker opening left the toggle true, so this new form's first tap flips it and lets
    // the customer type.
    ASSERT_TRUE(app->tapOutlet("area"));
    EXPECT_EQ(app.topTitle(), "我要投诉");
}

}  // namespace

namespace {
TEST(ComplaintForm, LocateMeFillsTheAreaAndStreetFromEveryResult) {
    AppSession app;
    logIn("13512345678");
    LocateMe::Handler handler;
    // The fake engine keeps the handler so the test can deliver results by hand, and returns a
    // non-null token.
    testsupport::ScopedLocateMeEngine engine([&](plat::Size, LocateMe::Handler h) -> std::shared_ptr<void> {
        handler = std::move(h);
        return std::make_shared<int>(0);
    });
    ASSERT_NE(openComplaint(app), nullptr);
    ASSERT_TRUE(app->tapAction("chooseArea:"));
    ASSERT_TRUE(handler);
    handler({"广东省", "深圳市", "南山区", "科技南路"});
    EXPECT_EQ(app->findOutletAs<plat::TextField>("area")->text(), "广东省 深圳市 南山区");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("detail")->text(), "科技南路");
    // Typed street text does not stop a later result from overwriting it.
    app->findOutletAs<plat::TextField>("detail")->setText("typed");
    handler({"北京市", "北京市", "东城区", "王府井大街"});
    EXPECT_EQ(app->findOutletAs<plat::TextField>("area")->text(), "北京市 北京市 东城区");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("detail")->text(), "王府井大街");
}
}  // namespace
