// The line-command driver against a small app of its own: commands in, JSON replies out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "DemoApp.h"
#include "platform/automation/AutomationDriver.h"
#include "tests/support/AppProcess.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::AppRun;
using testsupport::runInChild;

// Each call of the returned factory makes a new DemoAppDelegate, so a driver holding it gets a
// fresh delegate every time it asks for one.
plat::Application::DelegateFactory demoApp() {
    return [] { return std::make_shared<demo::DemoAppDelegate>(); };
}

// Holds one driver over the demo app. Its helpers wrap the driver's text-in, text-out handle with
// JSON objects, so tests can build commands and read replies as objects rather than strings.
class AutomationDriverTest : public ::testing::Test {
  protected:
    // handle takes one line of JSON text and answers with one line. json::parse throws if the
    // reply is not JSON, which fails the test at once.
    json send(const json& command) { return json::parse(driver_.handle(command.dump())); }
    // Adds a non-fatal failure, naming both the command and the reply, unless the reply holds
    // "ok":true. A reply with no "ok" counts as false through value()'s default. The reply is
    // returned either way, so the test can go on.
    json sendOk(const json& command) {
        json reply = send(command);
        EXPECT_EQ(reply.value("ok", false), true) << command.dump() << " -> " << reply.dump();
        return reply;
    }
    // Extra members such as width, height or time travel in the launch command itself. "cmd" is
    // set last, so it replaces any "cmd" the caller put in the object.
    void launch(json size = json::object()) {
        size["cmd"] = "launch";
        sendOk(size);
    }
    // The first node of the tree whose member has the value, depth-first.
    static const json* findNode(const json& node, const std::string& member, const json& value) {
        // value() with a null default means a node without the member never matches a non-null
        // value.
        if (node.value(member, json()) == value) return &node;
        // The recursion relies on every node carrying a "subviews" member, as the tree reply gives
        // for each view.
        for (const auto& child : node["subviews"]) {
            if (const json* found = findNode(child, member, value)) return found;
        }
        return nullptr;
    }
    // Asks for a fresh tree on every call, so the result reflects the last command sent. An outlet
    // that is not shown gives a null json, which callers test with is_null.
    json treeNode(const std::string& outlet) {
        json tree = sendOk({{"cmd", "tree"}})["tree"];
        const json* node = findNode(tree, "outlet", outlet);
        return node ? *node : json();
    }
    // Text of the demo's result label. The buttons, the return key and the alert delegate all
    // write their outcome there.
    std::string resultText() { return treeNode("lblResult").value("text", ""); }

    // gtest builds a new fixture, and so a new driver, for each test. The app is not running until
    // a test sends launch.
    plat::AutomationDriver driver_{demoApp()};
};

TEST_F(AutomationDriverTest, TreeGivesEveryViewInWindowCoordinates) {
    json launched = sendOk({{"cmd", "launch"}, {"width", 375}, {"height", 667}});
    EXPECT_EQ(launched["width"], 375);
    EXPECT_EQ(launched["height"], 667);

    json tree = sendOk({{"cmd", "tree"}})["tree"];
    EXPECT_EQ(tree["class"], "Window");
    EXPECT_EQ(tree["frame"], json({{"x", 0}, {"y", 0}, {"width", 375}, {"height", 667}}));

    // The field lies at (20, 20) in a panel at (10, 100).
    const json* name = findNode(tree, "outlet", "txtName");
    ASSERT_NE(name, nullptr);
    // The whole node is compared, so the expected members are exact. subviews is copied from the
    // actual node so that its contents stay out of the comparison. The frame is in window
    // coordinates: (20, 20) plus the panel's (10, 100) gives (30, 120).
    EXPECT_EQ(*name, json({{"class", "TextField"},
                           {"frame", {{"x", 30}, {"y", 120}, {"width", 200}, {"height", 30}}},
                           {"text", ""},
                           {"outlet", "txtName"},
                           {"tag", 7},
                           {"hidden", false},
                           {"subviews", (*name)["subviews"]}}));
    const json* hidden = findNode(tree, "outlet", "btnHidden");
    ASSERT_NE(hidden, nullptr);
    // Hidden views still appear in the tree; they are flagged rather than left out.
    EXPECT_EQ((*hidden)["hidden"], true);
    EXPECT_EQ((*hidden)["text"], "隐藏");
    // The tab bar sits at the bottom of the window.
    const json* tab = findNode(tree, "text", "乙");
    ASSERT_NE(tab, nullptr);
    // The bar starts at 667 - 49 = 618, and the button lies 9 points into it, so its y is 627. It
    // has an empty outlet, so it is found by its text.
    EXPECT_EQ((*tab)["frame"]["y"], 667 - 49 + 9);
    EXPECT_EQ((*tab)["class"], "Button");
}

TEST(AutomationDriverLaunch, TheDriversScreenSizeIsTheDefault) {
    // The second constructor argument is the default screen size. Launch overrides only the
    // members it names, here height, so width stays 375.
    plat::AutomationDriver driver(demoApp(), {375, 812});
    json launched = json::parse(driver.handle(R"({"cmd":"launch","height":600})"));
    EXPECT_EQ(launched["width"], 375);
    EXPECT_EQ(launched["height"], 600);
    // The window's frame follows the launched size, since the window takes the main screen's
    // bounds.
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"tree"})"))["tree"]["frame"]["width"], 375);
}

TEST_F(AutomationDriverTest, OnlyLaunchAndQuitWorkBeforeTheAppRuns) {
    // Each of these commands is refused with the same error while no app runs.
    for (const char* cmd : {"tree", "stack", "alerts", "log", "advance", "tap"}) {
        json reply = send({{"cmd", cmd}});
        EXPECT_EQ(reply,
                  json({{"ok", false}, {"error", "the app is not running: send {\"cmd\":\"launch\"} first"}}))
            << cmd;
    }
    launch();
    // A second launch is refused rather than restarting the app.
    EXPECT_EQ(send({{"cmd", "launch"}})["error"], "the app is already running");
    EXPECT_EQ(sendOk({{"cmd", "quit"}}), json({{"ok", true}}));
    // quitRequested reports the quit, which is what lets the line loop in
    // AnswersEveryLineUntilQuit stop.
    EXPECT_TRUE(driver_.quitRequested());
}

TEST(AutomationDriverLaunch, ALaunchWithoutAnAppDelegateIsReportedAndCanBeRetried) {
    bool made = false;
    // The factory answers null on its first call.
    plat::AutomationDriver driver([&made]() -> std::shared_ptr<plat::ApplicationDelegate> {
        if (!made) return nullptr;
        return std::make_shared<demo::DemoAppDelegate>();
    });
    // The driver reports the missing delegate instead of running without one.
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"launch"})")),
              json({{"ok", false}, {"error", "no app delegate was made: the app could not launch"}}));
    // harness() stays null after the failed launch, so the next launch is not refused as already
    // running.
    EXPECT_EQ(driver.harness(), nullptr);
    made = true;
    // The same factory is asked again on the retry, and this time makes a delegate.
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"launch"})"))["ok"], true);
}

TEST_F(AutomationDriverTest, TypingGoesThroughTheFieldsChangeRuleAndSecureTextStaysHidden) {
    launch();
    // The reply "abc" for "a1b2c" shows that each character passes FormScreen's no-digit rule on
    // its own. Only the digits drop, instead of the whole string being refused.
    EXPECT_EQ(sendOk({{"cmd", "type"}, {"outlet", "txtName"}, {"text", "a1b2c"}})["text"], "abc");
    EXPECT_EQ(treeNode("txtName")["text"], "abc");

    // A secure field reports one bullet per character, both in the reply and in the tree.
    EXPECT_EQ(sendOk({{"cmd", "type"}, {"outlet", "txtPass"}, {"text", "abc123"}})["text"], "••••••");
    EXPECT_EQ(treeNode("txtPass")["text"], "••••••");
    // The raw tree text is searched as well, so the plain password appears nowhere in the reply.
    EXPECT_THAT(driver_.handle(R"({"cmd":"tree"})"), ::testing::Not(HasSubstr("abc123")));

    // Return in a field that is not being edited makes it the edited one first.
    sendOk({{"cmd", "return"}, {"outlet", "txtName"}});
    // textFieldShouldReturn writes "return:" plus the text and then resigns the field. A second
    // return with no outlet therefore finds no field being edited.
    EXPECT_EQ(resultText(), "return:abc");
    EXPECT_EQ(send({{"cmd", "return"}})["error"], "no field is being edited");
}

TEST_F(AutomationDriverTest, TappingByOutletActionOrTextRunsTheButtonsAction) {
    launch();
    sendOk({{"cmd", "type"}, {"outlet", "txtName"}, {"text", "li"}});
    // The same login button is reached three ways: by its outlet, by the action name given to
    // addTarget, and by its title.
    const json taps[] = {
        {{"cmd", "tap"}, {"outlet", "btnGo"}},
        {{"cmd", "tap"}, {"action", "lgIn:"}},
        {{"cmd", "tap"}, {"text", "登录"}},
    };
    for (const json& tap : taps) {
        // Each tap runs lgIn, which logs a line, stores the name and opens an alert.
        sendOk(tap);
        EXPECT_EQ(sendOk({{"cmd", "alerts"}})["alerts"],
                  json::parse(R"([{"title":"提示","message":"你好li","buttons":["取消","确定"]}])"))
            << tap.dump();
        // Button 1 is 确定, the first button after cancel at 0. Dismissing the alert before the next
        // tap keeps alerts from piling up.
        sendOk({{"cmd", "alert"}, {"button", 1}});
        EXPECT_EQ(sendOk({{"cmd", "alerts"}})["alerts"], json::array());
        EXPECT_EQ(resultText(), "button 1");
    }
    // A button by its title too.
    sendOk({{"cmd", "tap"}, {"outlet", "btnGo"}});
    // By title, 取消 is the cancel button, so the delegate receives index 0.
    sendOk({{"cmd", "alert"}, {"button", "取消"}});
    EXPECT_EQ(resultText(), "button 0");

    // Four taps give four log lines. Reading the log empties it, so the second read gives an empty
    // list.
    EXPECT_EQ(sendOk({{"cmd", "log"}})["lines"],
              json::array({"lgIn tapped", "lgIn tapped", "lgIn tapped", "lgIn tapped"}));
    EXPECT_EQ(sendOk({{"cmd", "log"}})["lines"], json::array());
    // lgIn stored the typed name under "customer". A key that was never set reads as null.
    EXPECT_EQ(sendOk({{"cmd", "defaults"}, {"key", "customer"}}),
              json({{"ok", true}, {"key", "customer"}, {"value", "li"}}));
    EXPECT_EQ(sendOk({{"cmd", "defaults"}, {"key", "nobody"}})["value"], nullptr);
}

TEST_F(AutomationDriverTest, IndexChoosesAmongViewsWithTheSameText) {
    launch();
    // With no index, the first match is used: twinA, which was added first and lies left of twinB.
    sendOk({{"cmd", "tap"}, {"text", "同名"}});
    EXPECT_EQ(resultText(), "twinA");
    sendOk({{"cmd", "tap"}, {"text", "同名"}, {"index", 1}});
    EXPECT_EQ(resultText(), "twinB");
    sendOk({{"cmd", "tap"}, {"action", "twin:"}, {"index", 0}});
    EXPECT_EQ(resultText(), "twinA");
    // An index out of range is reported with both the index and the number of matching views.
    EXPECT_EQ(send({{"cmd", "tap"}, {"text", "同名"}, {"index", 2}})["error"],
              "index 2 of 2 views with text \"同名\"");
}

TEST_F(AutomationDriverTest, TabsAndRowsShowInTheScreenStack) {
    launch();
    // The stack reply lists the root controller with its tab index and screens first, then each
    // presented stack on top of it.
    EXPECT_EQ(
        sendOk({{"cmd", "stack"}})["stack"],
        json::parse(R"([{"class":"DemoTabRoot","tab":0,"screens":[{"class":"FormScreen","title":""}]}])"));

    // The first row selects nothing; the third opens a presented stack.
    sendOk({{"cmd", "row"}, {"section", 0}, {"row", 0}});
    // willSelectRowAtIndexPath refuses row 0, so nothing is presented and the stack keeps one
    // entry.
    EXPECT_EQ(sendOk({{"cmd", "stack"}})["stack"].size(), 1u);
    // Row 2 is accepted, and didSelectRowAtIndexPath presents a NavigationController around a
    // DetailScreen. The outlet names the table explicitly here.
    sendOk({{"cmd", "row"}, {"section", 0}, {"row", 2}, {"outlet", "tblList"}});
    json stack = sendOk({{"cmd", "stack"}})["stack"];
    ASSERT_EQ(stack.size(), 2u);
    // The title 详情 is the text of DetailScreen's own title view, a label inside a plain view.
    EXPECT_EQ(stack[1],
              json::parse(
                  R"({"class":"NavigationController","screens":[{"class":"DetailScreen","title":"详情"}]})"));

    EXPECT_FALSE(treeNode("btnClose").is_null()) << "the presented screen is in the tree";
    // While a screen is presented, tab taps are refused.
    EXPECT_EQ(send({{"cmd", "tap"}, {"tab", 1}})["error"], "a presented screen covers the tabs");
    // close: dismisses the presented stack, which brings the stack back to one entry.
    sendOk({{"cmd", "tap"}, {"action", "close:"}});
    EXPECT_EQ(sendOk({{"cmd", "stack"}})["stack"].size(), 1u);

    // A row's text is no control: the touch goes through the window to the table.
    sendOk({{"cmd", "tap"}, {"text", "行1"}});
    // The tap reaches the table and selects row 1, which presents the detail screen again.
    EXPECT_EQ(sendOk({{"cmd", "stack"}})["stack"].size(), 2u);
    sendOk({{"cmd", "tap"}, {"action", "close:"}});

    // Tab 1 swaps the root's content to OtherScreen, which has no table, so row commands fail
    // there.
    sendOk({{"cmd", "tap"}, {"tab", 1}});
    EXPECT_EQ(
        sendOk({{"cmd", "stack"}})["stack"],
        json::parse(R"([{"class":"DemoTabRoot","tab":1,"screens":[{"class":"OtherScreen","title":""}]}])"));
    EXPECT_EQ(send({{"cmd", "row"}, {"section", 0}, {"row", 1}})["error"], "no table is shown");
    // Only tabs 0 and 1 exist.
    EXPECT_EQ(send({{"cmd", "tap"}, {"tab", 5}})["error"], "no tab 5");
    sendOk({{"cmd", "tap"}, {"tab", 0}});
    EXPECT_EQ(sendOk({{"cmd", "stack"}})["stack"][0]["tab"], 0);
}

TEST_F(AutomationDriverTest, AdvanceFiresTimersExactly) {
    // The clock starts at 1000000 seconds. The self-closing alert's timer fires 1.5 seconds after
    // the tap: after 1.4 seconds the alert still shows, and after 0.1 more it is gone.
    launch({{"time", 1000000}});
    sendOk({{"cmd", "tap"}, {"action", "later:"}});
    EXPECT_EQ(sendOk({{"cmd", "alerts"}})["alerts"],
              json::parse(R"([{"title":"","message":"请稍候","buttons":[]}])"));
    EXPECT_EQ(sendOk({{"cmd", "advance"}, {"seconds", 1.4}})["time"], 1000001.4);
    EXPECT_EQ(sendOk({{"cmd", "alerts"}})["alerts"].size(), 1u);
    sendOk({{"cmd", "advance"}, {"seconds", 0.1}});
    EXPECT_EQ(sendOk({{"cmd", "alerts"}})["alerts"], json::array());
}

// Lines are sent raw rather than through sendOk, so that malformed JSON can be tried. Every
// failure has the same two-member shape.
TEST_F(AutomationDriverTest, BadCommandsAnswerWithAClearError) {
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        {"hello", "not JSON: \"hello\""},
        {"[1,2]", "a command is a JSON object like {\"cmd\":\"tree\"}"},
        {R"({"x":1})", "missing \"cmd\""},
        {R"({"cmd":5})", "\"cmd\" must be a string"},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"tap"})", "tap needs \"outlet\", \"action\", \"text\" or \"tab\""},
        {R"({"cmd":"tap","outlet":"nope"})", "no view with outlet \"nope\""},
        {R"({"cmd":"tap","outlet":7})", "\"outlet\" must be a string"},
        {R"({"cmd":"tap","text":"无此"})", "no view with text \"无此\""},
        {R"({"cmd":"tap","action":"fly:","index":0})", "no view with action \"fly:\""},
        {R"({"cmd":"tap","outlet":"btnGo","index":-1})", "\"index\" must not be negative"},
        {R"({"cmd":"tap","outlet":"btnHidden"})",
         "the view with outlet \"btnHidden\" cannot be tapped (hidden, disabled or not interactive)"},
        {R"({"cmd":"type","outlet":"btnGo","text":"x"})", "the view with outlet \"btnGo\" takes no text"},
        {R"({"cmd":"type","outlet":"nope","text":"x"})", "no view with outlet \"nope\""},
        {R"({"cmd":"type","outlet":"txtName"})", "type needs \"outlet\" and \"text\""},
        {R"({"cmd":"return","outlet":"lblResult"})", "the view with outlet \"lblResult\" takes no text"},
        {R"({"cmd":"row","section":0})", "row needs \"section\" and \"row\""},
        {R"({"cmd":"row","section":0,"row":1.5})", "\"row\" must be a whole number"},
        {R"({"cmd":"row","section":0,"row":3})", "the table has no row 3 in section 0"},
        {R"({"cmd":"row","section":0,"row":1,"outlet":"nope"})", "no table with outlet \"nope\""},
        {R"({"cmd":"alert","button":0})", "no alert is open"},
        {R"({"cmd":"advance"})", "advance needs \"seconds\""},
        {R"({"cmd":"advance","seconds":-1})", "\"seconds\" must not be negative"},
        {R"({"cmd":"advance","seconds":"1"})", "\"seconds\" must be a number"},
        {R"({"cmd":"defaults"})", "defaults needs \"key\""},
    };
    // Launched first, so that errors which need a running app can be reached.
    launch();
    for (const auto& c : cases) {
        EXPECT_EQ(json::parse(driver_.handle(c.line)), json({{"ok", false}, {"error", c.error}})) << c.line;
    }
    // An alert button that does not exist.
    sendOk({{"cmd", "tap"}, {"outlet", "btnGo"}});
    // btnGo opens lgIn's alert, which has buttons 0 and 1, so 5 is out of range. A boolean is
    // neither an index nor a title.
    EXPECT_EQ(send({{"cmd", "alert"}, {"button", 5}})["error"], "the alert has no button 5");
    EXPECT_EQ(send({{"cmd", "alert"}, {"button", true}})["error"], "\"button\" must be an index or a title");
}

TEST(AutomationDriverRun, AnswersEveryLineUntilQuit) {
    plat::AutomationDriver driver(demoApp());
    // Blank and whitespace-only lines get no reply, and a trailing \r is ignored. nonsense gets an
    // error reply. quit answers and ends the run, so the tree line after it is never answered:
    // four replies in all.
    std::istringstream in(
        "{\"cmd\":\"launch\"}\n\n   "
        "\r\n{\"cmd\":\"alerts\"}\r\nnonsense\n{\"cmd\":\"quit\"}\n{\"cmd\":\"tree\"}\n");
    std::ostringstream out;
    // run answers 0 when it stops on quit.
    EXPECT_EQ(driver.run(in, out), 0);

    std::vector<json> replies;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
    ASSERT_EQ(replies.size(), 4u) << out.str();
    EXPECT_EQ(replies[0]["ok"], true);
    EXPECT_EQ(replies[1], json({{"ok", true}, {"alerts", json::array()}}));
    EXPECT_EQ(replies[2]["ok"], false);
    EXPECT_EQ(replies[3], json({{"ok", true}}));
}

TEST(AutomationDriverRun, CommandsAddedLaterJoinTheTable) {
    plat::AutomationDriver driver(demoApp());
    driver.addCommand("screenshot", [](plat::AutomationDriver& d, const json& request) {
        if (!request.contains("path")) return plat::AutomationResult::failure("screenshot needs \"path\"");
        return plat::AutomationResult::success(
            {{"path", request["path"]}, {"running", d.harness() != nullptr}});
    });
    EXPECT_TRUE(driver.hasCommand("screenshot"));
    // The path is present, yet the reply is a failure: the driver refuses this command before
    // launch. noise below is added with false as a third argument and answers ok with no launch at
    // all.
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"screenshot","path":"a.png"})"))["ok"], false);
    driver.handle(R"({"cmd":"launch"})");
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"screenshot","path":"a.png"})")),
              json({{"ok", true}, {"path", "a.png"}, {"running", true}}));
    EXPECT_EQ(json::parse(driver.handle(R"({"cmd":"screenshot"})")),
              json({{"ok", false}, {"error", "screenshot needs \"path\""}}));
}

TEST(AutomationDriverRun, StrayPrintsGoToStandardErrorNotIntoTheReplies) {
    // runInChild runs the driver in a child process fed the given standard input, so its real
    // standard output can be captured.
    const AppRun run = runInChild(
        [] {
            plat::AutomationDriver driver(demoApp());
            driver.addCommand(
                "noise",
                [](plat::AutomationDriver&, const json&) {
                    std::cout << "stray cout" << std::endl;
                    std::printf("stray printf\n");
                    // Flushing makes the printf text leave its buffer inside the command, so where
                    // it lands is checked while the driver runs.
                    std::fflush(stdout);
                    return plat::AutomationResult::success();
                },
                false);
            return driver.runOnStandardStreams();
        },
        "{\"cmd\":\"noise\"}\n{\"cmd\":\"quit\"}\n");
    // Standard output holds only the two replies, while both prints show up on standard error.
    EXPECT_EQ(run.out, "{\"ok\":true}\n{\"ok\":true}\n");
    EXPECT_THAT(run.err, HasSubstr("stray cout"));
    EXPECT_THAT(run.err, HasSubstr("stray printf"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
