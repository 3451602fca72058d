// A script driving the app binary never meets the customer's own stored password: its session keeps its
// keyring items apart from the customer's and takes them away when it ends, whether by "quit" or at the
// end of its input. Run in a keyring of the test's own, where the customer's item is planted under the
// app's own name, and in a network of its own, where the app's fixed server address is free.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "platform/foundation/CredentialStore.h"
#include "tests/qelk/AutomationRun.h"
#include "tests/qelk/PrivateNetwork.h"
#include "tests/support/AppProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PrivateKeyring.h"

namespace {

using nlohmann::json;
using testsupport::AppRun;

// Outside: runs the test in a network and a keyring of its own; whether it passed there.
bool ranInPrivateNetworkAndKeyring() {
    if (testsupport::inPrivateKeyring()) return false;
    const AppRun run = testsupport::runInChild(
        [] {
            if (qelktest::enterPrivateNetwork() == qelktest::Network::Broken) {
                std::perror("no network of the test's own");
                return 126;
            }
            const AppRun inner = testsupport::runThisTestInPrivateKeyring();
            std::fputs(inner.out.c_str(), stdout);
            std::fputs(inner.err.c_str(), stderr);
            return inner.exitCode >= 0 ? inner.exitCode : 128 + WTERMSIG(inner.status);
        },
        "");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return true;
}

TEST(QelkKeyring, ADrivenSessionNeverTouchesTheCustomersPassword) {
    if (ranInPrivateNetworkAndKeyring()) return;
    // The server takes every login and every change.
    testsupport::LoopbackServer server(8091);
    server.routes().Post(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":"1000","message":"成功","data":{"customer":"13800138000",)"
                             R"("userName":"","mobile":"13800138000","email":""}})",
                             "application/json");
    });
    ASSERT_GT(server.port(), 0) << "the app's server port 8091 is taken";

    // The customer's password, where the app in the desktop window keeps it.
    ASSERT_EQ(plat::CredentialStore::keyringNamespace(), build_settings::kAppName);
    ASSERT_TRUE(plat::CredentialStore().set("password", "customer-Secret1"));
    testsupport::KeyringControl keyring;
    const std::string schema = std::string(build_settings::kAppName) + ".Credential";
    ASSERT_EQ(keyring.items(schema).size(), 1u);

    const std::vector<std::string> login = {
        R"({"cmd":"launch"})",
        R"({"cmd":"tap","tab":1})",
        R"({"cmd":"tap","outlet":"bt"})",
        R"({"cmd":"type","outlet":"nameEdit","text":"13800138000"})",
        R"({"cmd":"type","outlet":"passEdit","text":"scripted1"})",
        R"({"cmd":"tap","action":"lgIn:"})",
    };
    struct Case {
        const char* what;
        std::vector<std::string> then;
    } cases[] = {
        {"a password change, a log-out and quit",
         {
             R"({"cmd":"row","section":0,"row":4,"outlet":"tableView"})",
             R"({"cmd":"type","outlet":"oldPassWord","text":"scripted1"})",
             R"({"cmd":"type","outlet":"passWordNew","text":"scripted2"})",
             R"({"cmd":"type","outlet":"againPass","text":"scripted2"})",
             R"({"cmd":"tap","action":"btClick:"})",
             R"({"cmd":"alerts"})",
             R"({"cmd":"alert","button":"OK"})",
             R"({"cmd":"row","section":0,"row":5,"outlet":"tableView"})",
             R"({"cmd":"quit"})",
         }},
        {"logged in at the end of the input", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> commands = login;
        commands.insert(commands.end(), c.then.begin(), c.then.end());
        const auto [run, replies] = qelktest::drive(commands);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(replies.size(), commands.size()) << run.out;
        for (std::size_t i = 0; i < replies.size(); ++i)
            EXPECT_EQ(replies[i]["ok"], true) << commands[i] << replies[i];
        for (const json& reply : replies) {
            // The session read back the password it stored itself.
            if (reply.contains("alerts")) {
                EXPECT_EQ(reply["alerts"][0]["message"], "密码修改成功！") << reply;
            }
        }

        EXPECT_EQ(plat::CredentialStore().get("password"), "customer-Secret1");
        const std::vector<std::map<std::string, std::string>> left = keyring.items(schema);
        ASSERT_EQ(left.size(), 1u) << "the session left an item of its own";
        EXPECT_EQ(left[0].at("app"), build_settings::kAppName);
    }
}

// A driven session stopped before its end (killed, or interrupted from the terminal) leaves its items,
// with the password its script typed, in the customer's keyring: the next driven session removes them,
// and leaves the customer's item and those of a session still running.
TEST(QelkKeyring, ADrivenSessionRemovesTheItemsOfSessionsStoppedBeforeTheirEnd) {
    if (testsupport::ranInPrivateKeyring()) return;
    const pid_t stopped = ::fork();
    if (stopped == 0) ::_exit(0);
    ASSERT_GT(stopped, 0);
    ASSERT_EQ(::waitpid(stopped, nullptr, 0), stopped);
    const std::string app = build_settings::kAppName;
    const std::string running = app + ".automation-" + std::to_string(::getppid());
    for (const auto& [space, secret] : std::map<std::string, std::string>{
             {app, "customer-Secret1"},
             {app + ".automation-" + std::to_string(stopped), "scripted1"},
             {running, "scripted2"},
         }) {
        plat::CredentialStore::setKeyringNamespace(space);
        ASSERT_TRUE(plat::CredentialStore().set("password", secret));
        ASSERT_EQ(plat::CredentialStore().get("password"), secret);
    }
    plat::CredentialStore::setKeyringNamespace(app);

    const auto [run, replies] = qelktest::drive({R"({"cmd":"launch"})", R"({"cmd":"quit"})"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(replies.size(), 2u) << run.out;

    std::set<std::string> left;
    for (const auto& item : testsupport::KeyringControl().items(app + ".Credential"))
        left.insert(item.at("app"));
    EXPECT_EQ(left, (std::set<std::string>{app, running}));
    EXPECT_EQ(plat::CredentialStore().get("password"), "customer-Secret1");
}

}  // namespace
