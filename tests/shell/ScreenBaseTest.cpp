// The screen bases: which screen receives the HTTP client's replies as screens come and go on a
// navigation stack, and how Return and line breaks close the keyboard.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "service/ServiceSettings.h"
#include "service/TrackReq.h"
#include "service/kxCurl.h"
#include "shell/ConViewController.h"
#include "shell/CurViewController.h"
#include "shell/Navbar.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;
using shelltest::Events;

// A feature screen that can send a request and writes down the replies it receives.
class SendingScreen : public shelltest::Recording<CurViewController> {
  public:
    using Recording::Recording;
    // Every text passed to mcallback, oldest first. Tests compare these lists to see which screen
    // got which reply.
    std::vector<std::string> replies;

    // The tests read replies right after this returns, with no harness advance in between.
    void send(const std::string& url) { kxcurl_->getHtml(url); }
    // Builds a TrackReq with only mailNo set and sends it under service "Track". The server
    // records "Track <params>" and answers "Track".
    bool sendTrack(const std::string& mailNo) {
        TrackReq request;
        request.mailNo = mailNo;
        return CurViewController::send(request, "Track");
    }
    // The return value reports whether anything was sent; empty text gives false and reaches no
    // server.
    bool sendText(const std::string& json) { return CurViewController::sendText(json, "Track"); }
    void mcallback(const std::string& reply) override { replies.push_back(reply); }
};

// Sends its first request from its own viewDidLoad, after the base's.
class SendsOnLoad : public SendingScreen {
  public:
    SendsOnLoad(std::string url, std::shared_ptr<Events> events)
        : SendingScreen("onload", std::move(events)), url_(std::move(url)) {}
    // send() runs after the base's viewDidLoad, so the test shows reply routing is already in
    // place while the screen's own viewDidLoad is still running.
    void viewDidLoad() override {
        SendingScreen::viewDidLoad();
        send(url_);
    }

  private:
    std::string url_;
};

// A form with a text field and a text view that keep the base's keyboard rules.
class FormScreen : public CurViewController {
  public:
    // Derives CurViewController directly, with an empty name and no call logging.
    FormScreen() : CurViewController(std::string()) {}
    void viewDidLoad() override {
        CurViewController::viewDidLoad();
        auto field = std::make_shared<plat::TextField>(plat::Rect(10, 80, 200, 30));
        // Outlet names let the harness find the controls with typeInto, pasteInto and
        // findOutletAs.
        field->setOutletName("field");
        // The screen is the field's delegate, so Return handling comes from the CurViewController
        // base.
        field->setDelegate(this);
        view()->addSubview(field);
        auto notes = std::make_shared<plat::TextView>(plat::Rect(10, 120, 200, 80));
        notes->setOutletName("notes");
        notes->setDelegate(this);
        view()->addSubview(notes);
    }
};

class ScreenBaseTest : public ::testing::Test {
  protected:
    // Points the service base address at the loopback server, so every request in the test goes
    // there. TearDown restores the defaults and detaches the client.
    void SetUp() override {
        ServiceSettings settings = ServiceSettings::current();
        settings.baseAddress = server_.base();
        ServiceSettings::set(settings);
        tab_ = std::make_shared<ConViewController>(std::string());
        harness_.show(tab_);
    }
    void TearDown() override {
        kxCurl::mkxCurl().setMdelegate(nullptr);
        ServiceSettings::set(ServiceSettings::defaults());
    }

    // A new stack with the bar Navbar, presented from the tab screen as the app does it.
    std::shared_ptr<plat::NavigationController> presentOnNavbarStack(
        std::shared_ptr<plat::ViewController> screen) {
        // Same as presenting in the app, but without a layout pass; the tests rely only on
        // presenting.
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({std::move(screen)});
        tab_->presentViewController(stack, true);
        return stack;
    }

    // Declared first, so the server is up before SetUp reads base() and outlives the harness and
    // screens.
    shelltest::ReplyServer server_;
    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<ConViewController> tab_;
    std::shared_ptr<Events> events_ = std::make_shared<Events>();
};

// The screen in view gets the replies: after the pop, "third" reaches login and registration gets
// nothing more.
TEST_F(ScreenBaseTest, TheReplyGoesToTheScreenThatCameBackIntoView) {
    auto login = std::make_shared<SendingScreen>("login", events_);
    auto registration = std::make_shared<SendingScreen>("registration", events_);
    auto stack = presentOnNavbarStack(login);

    login->send(server_.replyUrl("first"));
    EXPECT_EQ(login->replies, (std::vector<std::string>{"first"}));

    stack->pushViewController(registration, true);
    registration->send(server_.replyUrl("second"));
    EXPECT_EQ(registration->replies, (std::vector<std::string>{"second"}));

    stack->popViewControllerAnimated(true);
    // Lets the animated pop finish before login sends again.
    harness_.advance(0);
    login->send(server_.replyUrl("third"));
    EXPECT_EQ(login->replies, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(registration->replies, (std::vector<std::string>{"second"}));
}

TEST_F(ScreenBaseTest, AScreenSendingFromItsOwnViewDidLoadGetsTheReply) {
    auto screen = std::make_shared<SendsOnLoad>(server_.replyUrl("loaded"), events_);
    presentOnNavbarStack(screen);
    EXPECT_EQ(screen->replies, (std::vector<std::string>{"loaded"}));
}

TEST_F(ScreenBaseTest, TheClientServesTheNextScreenAfterTheStackIsClosed) {
    auto first = std::make_shared<SendingScreen>("first", events_);
    auto stack = presentOnNavbarStack(first);
    first->send(server_.replyUrl("one"));
    // Dismissing from the stack's root closes the stack; the client must still serve the next
    // presented screen.
    first->dismissViewControllerAnimated(true);
    harness_.advance(0);

    auto second = std::make_shared<SendingScreen>("second", events_);
    presentOnNavbarStack(second);
    second->send(server_.replyUrl("two"));
    EXPECT_EQ(second->replies, (std::vector<std::string>{"two"}));
    EXPECT_EQ(first->replies, (std::vector<std::string>{"one"}));
}

TEST_F(ScreenBaseTest, AScreenThatSendsNothingHoldsTheRoleAndIgnoresTheReply) {
    auto quiet = std::make_shared<FormScreen>();
    presentOnNavbarStack(quiet);
    // The delegate is compared as a curProtocol pointer, the interface the client holds it by.
    ASSERT_EQ(kxCurl::mkxCurl().mdelegate().get(), static_cast<curProtocol*>(quiet.get()));
    kxCurl::mkxCurl().getHtml(server_.replyUrl("ignored"));
    // The dropped reply leaves the form in view and raises no alert.
    EXPECT_EQ(harness_.topContentScreen(), quiet.get());
    EXPECT_TRUE(harness_.alerts().empty());
}

TEST_F(ScreenBaseTest, SendSignsTheRecordForItsServiceAndTheReplyComesBack) {
    auto screen = std::make_shared<SendingScreen>("track", events_);
    presentOnNavbarStack(screen);

    EXPECT_TRUE(screen->sendTrack("123456789012"));
    EXPECT_EQ(server_.signedRequests(), (std::vector<std::string>{R"(Track {"mailNo":"123456789012"})"}));
    EXPECT_EQ(screen->replies, (std::vector<std::string>{"Track"}));

    // A request without text is not sent at all.
    EXPECT_FALSE(screen->sendText(""));
    EXPECT_EQ(server_.signedRequests().size(), 1u);
    EXPECT_EQ(screen->replies.size(), 1u);
}

TEST_F(ScreenBaseTest, TheScreensNoticeHasNoTitleAndOneOkButton) {
    // showAlert is static, so no screen has to be presented.
    CurViewController::showAlert("暂无数据！");
    ASSERT_EQ(harness_.alerts().size(), 1u);
    const plat::headless::AlertRecord alert = harness_.alerts().front();
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "暂无数据！");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(alert.open);
}

TEST_F(ScreenBaseTest, ReturnInATextFieldClosesTheKeyboard) {
    auto form = std::make_shared<FormScreen>();
    presentOnNavbarStack(form);
    ASSERT_TRUE(harness_.typeInto("field", "abc"));
    ASSERT_NE(harness_.firstResponder(), nullptr);

    // Return ends editing but keeps the typed text.
    EXPECT_TRUE(harness_.pressReturn());
    EXPECT_EQ(harness_.firstResponder(), nullptr);
    EXPECT_EQ(harness_.findOutletAs<plat::TextField>("field")->text(), "abc");
}

TEST_F(ScreenBaseTest, ATypedLineBreakClosesTheKeyboardAndAPastedOneIsKept) {
    auto form = std::make_shared<FormScreen>();
    presentOnNavbarStack(form);
    auto* notes = harness_.findOutletAs<plat::TextView>("notes");
    ASSERT_NE(notes, nullptr);

    ASSERT_TRUE(harness_.typeInto("notes", "ab"));
    // A typed Return in a text view ends editing without adding a line break; pasted line breaks
    // stay, and the view keeps focus.
    harness_.pressReturn();
    EXPECT_EQ(notes->text(), "ab");
    EXPECT_EQ(harness_.firstResponder(), nullptr);

    ASSERT_TRUE(harness_.pasteInto("notes", "x\ny\n"));
    EXPECT_EQ(notes->text(), "abx\ny\n");
    EXPECT_EQ(harness_.firstResponder(), notes);
}

}  // namespace
