// Whole journeys over real HTTP against courier-server: launch, the login request of the home tab,
// logging in, the waybill trace and logging out.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account/MyViewController.h"
#include "parcel/BillDetailViewController.h"
#include "parcel/MTViewController.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Paths.h"
#include "platform/scan/BarcodeReaderController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "service/kxDB.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/TestImages.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;
using apptest::kDemoMobile;
using apptest::kDemoPassword;

std::string userDefaultsFile() {
    std::ifstream in(plat::Paths::config() / "user-defaults.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What reached the keyring itself, not this process's memory fallback.
std::optional<std::string> keyringPassword() {
    plat::CredentialStore keyring;
    auto stored = keyring.get("password");
    EXPECT_TRUE(keyring.usesSecretService()) << "run under scripts/with-keyring.sh";
    return stored;
}

std::vector<std::string> historyNumbers() {
    std::vector<std::string> out;
    if (auto rows = kxDB::mkxDb().getdata("select billcode from billhistory")) {
        for (auto& row : *rows) out.push_back(std::get<std::string>(row.at("billcode")));
    }
    return out;
}

void clearField(AppSession& app, const char* outlet) {
    app->findOutletAs<plat::TextField>(outlet)->setText("");
}

TEST(MainRoad, LaunchLogInTraceAndLogOut) {
    CourierServerFixture server;
    AppSession app;

    // Launch shows the home tab.
    ASSERT_EQ(app->screenClasses(), (std::vector<std::vector<std::string>>{{"VRNTabBarViewController"}}));
    auto* home = dynamic_cast<MTViewController*>(app.tabScreen(0));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isAppeared());
    EXPECT_NE(app->findOutlet("billcode"), nullptr);
    EXPECT_EQ(home->customer(), "");

    // Sending a parcel needs a login: the request closes itself after one second, over the login screen.
    ASSERT_TRUE(app->tapRow(1, 0, "tableView"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "您还未登录系统，请登录...");
    EXPECT_TRUE(app->openAlerts()[0].buttons.empty());
    EXPECT_EQ(app.topTitle(), "登陆");
    EXPECT_EQ(app->findOutletAs<plat::TextField>("nameEdit")->text(), "");
    app->advance(0.5);
    EXPECT_EQ(app->openAlerts().size(), 1u);
    app->advance(0.5);
    EXPECT_TRUE(app->openAlerts().empty());

    // A wrong password: the server's message, nothing stored.
    ASSERT_TRUE(app.logIn(kDemoMobile, "wrong-pw-1"));
    ASSERT_EQ(app->openAlerts().size(), 1u);
    EXPECT_EQ(app->openAlerts()[0].message, "手机号码或密码错误");
    EXPECT_EQ(app->openAlerts()[0].buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(app->tapAlertButton("OK"));
    EXPECT_EQ(LoginState::read("customer"), "");
    EXPECT_FALSE(keyringPassword().has_value());

    // The demo account logs in; the password never shows as text.
    clearField(app, "nameEdit");
    clearField(app, "passEdit");
    ASSERT_TRUE(app->typeInto("nameEdit", kDemoMobile));
    ASSERT_TRUE(app->typeInto("passEdit", kDemoPassword));
    EXPECT_EQ(app->dumpTree().find(kDemoPassword), std::string::npos);
    EXPECT_NE(app->dumpTree().find(kDemoMobile), std::string::npos);
    ASSERT_TRUE(app->tapAction("lgIn:"));
    EXPECT_EQ(app.topStack(), nullptr);
    EXPECT_EQ(LoginState::read("customer"), kDemoMobile);
    EXPECT_EQ(LoginState::read("userName"), "张三");
    EXPECT_EQ(LoginState::read("mobile"), kDemoMobile);
    EXPECT_EQ(LoginState::read("email"), "demo@example.com");
    EXPECT_EQ(keyringPassword(), kDemoPassword);
    // The home tab read the new customer as it came back into view.
    EXPECT_EQ(home->customer(), kDemoMobile);

    ASSERT_TRUE(app->tapRow(1, 0, "tableView"));
    EXPECT_EQ(app.topTitle(), "我要寄件");
    EXPECT_EQ(app->alerts().size(), 2u);  // no new request to log in
    ASSERT_TRUE(app->tapLeftBarButton());

    // A twelve-digit number is recorded once and traced newest first.
    ASSERT_TRUE(app->typeInto("billcode", "100000000001"));
    for (int search = 0; search < 2; ++search) {
        ASSERT_TRUE(app->tapAction("btClick:"));
        EXPECT_EQ(app.topTitle(), "运单号:100000000001");
        auto* trace = dynamic_cast<BillDetailViewController*>(app.topStack()->topViewController());
        ASSERT_NE(trace, nullptr);
        plat::TableView* table = app->findTable("tableView");
        ASSERT_EQ(table->numberOfRowsInSection(0), 5);
        EXPECT_EQ(app->findOutletAs<plat::Label>("sign")->text(), "【深圳市南山区】快件已签收，签收人：本人");
        EXPECT_EQ(plat::Json::text(trace->items().back(), "desc"), "【广州市天河区】天河体育西网点 已揽收");
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr);
    }
    EXPECT_EQ(historyNumbers(), std::vector<std::string>{"100000000001"});

    // The me tab shows the name; log-out clears the state and opens the login screen.
    ASSERT_TRUE(app.selectTab(1));
    EXPECT_EQ(app->findOutletAs<plat::Label>("userName")->text(), "张三");
    ASSERT_TRUE(app->tapRow(0, 5, "tableView"));
    EXPECT_EQ(app.topTitle(), "登陆");
    for (const char* key : {"customer", "userName", "mobile", "email"})
        EXPECT_EQ(LoginState::read(key), "") << key;
    EXPECT_FALSE(keyringPassword().has_value());
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_FALSE(app->findOutletAs<plat::Button>("bt")->isHidden());
    EXPECT_TRUE(app->findOutletAs<plat::Label>("userName")->isHidden());
    ASSERT_TRUE(app.selectTab(0));
    EXPECT_EQ(home->customer(), "");

    // The password was never written in the clear.
    EXPECT_EQ(userDefaultsFile().find(kDemoPassword), std::string::npos);
    EXPECT_EQ(userDefaultsFile().find("wrong-pw-1"), std::string::npos);
    for (const auto& line : app->logLines()) {
        EXPECT_EQ(line.find(kDemoPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-pw-1"), std::string::npos) << line;
    }
    for (const auto& line : server.logLines()) EXPECT_EQ(line.find(kDemoPassword), std::string::npos) << line;
}

}  // namespace

namespace {

using scan_test::Code;

TEST(MainRoad, ScannedCodesAreRecordedAndTracedButInterleaved2of5IsNotRead) {
    CourierServerFixture server;
    AppSession app;
    scan_test::TestImages images;

    // Interleaved 2 of 5 is switched off: the reader finds nothing and stays until cancelled.
    plat::BarcodeReaderController::setImageFile(images.barcode(Code::Interleaved2of5, "100000000002"));
    ASSERT_TRUE(app->tapAction("scanClick:"));
    auto* reader = dynamic_cast<plat::BarcodeReaderController*>(app->topScreen());
    ASSERT_NE(reader, nullptr);
    app->advance(2.0);
    EXPECT_FALSE(reader->hasFinished());
    EXPECT_EQ(app->topScreen(), reader);
    EXPECT_TRUE(historyNumbers().empty());
    ASSERT_TRUE(app->tapAction("cancel:"));
    EXPECT_EQ(app->screenClasses().size(), 1u);

    // A Code 128 picture: into the box, recorded, and traced newest first.
    plat::BarcodeReaderController::setImageFile(images.barcode(Code::Code128, "100000000002"));
    ASSERT_TRUE(app->tapAction("scanClick:"));
    app->advance(plat::BarcodeReaderController::kPollInterval);
    EXPECT_EQ(app.topTitle(), "运单号:100000000002");
    EXPECT_EQ(app->screenClasses().size(), 2u);  // the reader closed, the trace in its place
    EXPECT_EQ(dynamic_cast<MTViewController*>(app.tabScreen(0))->billcode()->text(), "100000000002");
    ASSERT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 3);
    EXPECT_EQ(app->findOutletAs<plat::Label>("sign")->text(), "【北京市】快件已到达 北京转运中心");
    ASSERT_TRUE(app->tapLeftBarButton());

    // A scanned code is not held to twelve digits.
    plat::BarcodeReaderController::setImageFile(images.barcode(Code::Code128, "AB-12x"));
    ASSERT_TRUE(app->tapAction("scanClick:"));
    app->advance(plat::BarcodeReaderController::kPollInterval);
    EXPECT_EQ(app.topTitle(), "运单号:AB-12x");
    EXPECT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 0);
    EXPECT_EQ(historyNumbers(), (std::vector<std::string>{"100000000002", "AB-12x"}));
    EXPECT_TRUE(app->alerts().empty());

    plat::BarcodeReaderController::setImageFile("");
}

}  // namespace
