/*
 * Tests app start-up and URL handling in the headless harness. A delegate class registered by name
 * is created at launch, builds its window and root screen, and that window becomes the harness's
 * key window. An unknown delegate name makes launch fail, makes run return 1 and is logged. Web
 * view loads hand only the tel: link to the installed opener. The last test replaces the main
 * loop, writes passwords around a keyring lock, and reads the value back after the exit.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/headless/Harness.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/ui/Journal.h"

using plat::Application;
using plat::headless::Harness;

namespace {

// On launch, builds a white window the size of the screen with one titled root screen and keeps
// it, so the test can compare it with the harness's key window.
class SampleAppDelegate : public plat::ApplicationDelegate {
  public:
    std::shared_ptr<plat::Window> window;
    bool didFinishLaunchingWithOptions(Application&) override {
        window = std::make_shared<plat::Window>(plat::Screen::mainScreen().bounds());
        window->setBackgroundColor(plat::Color::white());
        auto root = std::make_shared<plat::ViewController>(std::string{});
        root->setTitle("首页");
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return true;
    }
};

TEST(Application, LaunchingByClassNameMakesTheDelegatesWindowKey) {
    // The options set a 375 by 667 screen and a fixed clock reading, which the window frame and
    // Clock::seconds report below.
    Harness harness(Harness::Options{{375, 667}, {}, 1'700'000'000.0});
    // Launch and run look up the delegate class by this registered name.
    plat::ClassRegistry::add<SampleAppDelegate>("SampleAppDelegate");
    ASSERT_TRUE(harness.launch("SampleAppDelegate"));
    auto* delegate = dynamic_cast<SampleAppDelegate*>(Application::shared().delegate().get());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(harness.window(), delegate->window.get());
    EXPECT_EQ(harness.window()->frame(), plat::Rect(0, 0, 375, 667));
    EXPECT_EQ(harness.screenStack(), "root: ViewController \"首页\"\n");
    EXPECT_EQ(plat::Clock::seconds(), 1'700'000'000.0);

    // Both entry points fail on an unregistered name: launch returns false, run returns 1, and the
    // log quotes the name.
    EXPECT_FALSE(harness.launch("NoSuchDelegate"));
    EXPECT_EQ(Application::run(0, nullptr, "NoSuchDelegate"), 1);
    EXPECT_TRUE(harness.logContains("no application delegate class \"NoSuchDelegate\""));
}

TEST(Application, ATelephoneLinkGoesToTheSystemAndOtherPagesAreOnlyRecorded) {
    Harness harness;
    std::vector<std::string> opened;
    // The opener collects each URL it receives and reports it as handled.
    Application::shared().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    plat::WebView web;
    // The web view records both requests, but only the tel: one reaches the opener.
    web.loadRequest("tel:4008000000");
    web.loadRequest("https://example.invalid/page");
    EXPECT_EQ(web.requests(), (std::vector<std::string>{"tel:4008000000", "https://example.invalid/page"}));
    EXPECT_EQ(opened, std::vector<std::string>{"tel:4008000000"});
    // A direct openURL call succeeds and appends the URL to openedURLs.
    EXPECT_TRUE(Application::shared().openURL("https://store.invalid/app?id=1&mt=8"));
    EXPECT_EQ(Application::shared().openedURLs().back(), "https://store.invalid/app?id=1&mt=8");
}

// The app's ordered exit, after its main loop (the window, a screenshot run), writes the password that
// the keyring refused while the app ran, now that it answers again: the next run reads it.
TEST(Application, ItsOrderedExitWritesThePasswordTheKeyringDidNotTake) {
    if (testsupport::ranInPrivateKeyring()) return;
    testsupport::KeyringControl keyring;
    ASSERT_TRUE(keyring.makeLockableDefault());
    plat::ClassRegistry::add<SampleAppDelegate>("SampleAppDelegate");
    // The main loop runs while the app is up; the second write happens with the keyring locked and
    // still reports success.
    Application::shared().setMainLoop([&keyring] {
        plat::CredentialStore& store = plat::CredentialStore::shared();
        EXPECT_TRUE(store.set("password", "old-Secret1"));
        EXPECT_TRUE(keyring.lock());
        EXPECT_TRUE(store.set("password", "new-Secret2"));
        EXPECT_TRUE(keyring.unlock());
        return 0;
    });
    EXPECT_EQ(Application::run(0, nullptr, "SampleAppDelegate"), 0);
    // A separate store instance, created after run returns, reads the value written during the
    // exit.
    EXPECT_EQ(plat::CredentialStore().get("password"), "new-Secret2");
}

}  // namespace
