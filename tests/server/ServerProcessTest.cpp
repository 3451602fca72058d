// The command line, the executable on an ephemeral port, and starting again from the demo data.

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "BuildSettings.h"
#include "ServerFixture.h"
#include "server/ServerOptions.h"

// The process environment array, declared by hand so posix_spawn below can hand the test's own
// environment to the child.
extern char** environ;

namespace courier_test {
namespace {

using courier::parseCommandLine;

// With no arguments every option comes from the build settings, the database path stays empty,
// reset is off and the port is not printed.
TEST(CommandLineTest, DefaultsComeFromTheAppsBuildSettings) {
    const auto line = parseCommandLine({});
    ASSERT_TRUE(line.options) << line.message;
    const courier::ServerOptions& o = *line.options;
    EXPECT_EQ("http://" + o.host + ":" + std::to_string(o.port), build_settings::kBaseUrl);
    EXPECT_EQ(o.appCode, build_settings::kAppCode);
    EXPECT_EQ(o.digestSecret, build_settings::kDigestSecret);
    EXPECT_EQ(o.mapKey, build_settings::kMapKey);
    EXPECT_EQ(o.storeId, build_settings::kStoreId);
    EXPECT_EQ(o.storeVersion, build_settings::kAppVersion);
    EXPECT_EQ(o.dbPath, "");
    EXPECT_FALSE(o.reset);
    EXPECT_FALSE(line.printPort);
}

TEST(CommandLineTest, ReadsEveryOption) {
    // "--reset" takes no value, so the remaining flags each take the one argument that follows
    // them.
    const auto line = parseCommandLine({"--listen", "127.0.0.2:9000", "--db", "/tmp/x.sqlite", "--reset",
                                        "--app-code", "ABCDEFGHI", "--digest-secret", "12345678", "--map-key",
                                        "k", "--store-version", "2.1.0-beta"});
    ASSERT_TRUE(line.options) << line.message;
    EXPECT_EQ(line.options->host, "127.0.0.2");
    EXPECT_EQ(line.options->port, 9000);
    EXPECT_EQ(line.options->dbPath, "/tmp/x.sqlite");
    EXPECT_TRUE(line.options->reset);
    EXPECT_EQ(line.options->appCode, "ABCDEFGHI");
    EXPECT_EQ(line.options->digestSecret, "12345678");
    EXPECT_EQ(line.options->mapKey, "k");
    EXPECT_EQ(line.options->storeVersion, "2.1.0-beta");

    // Port 0 is accepted and sets printPort, which is how the process test below learns the port
    // the executable was given.
    const auto port = parseCommandLine({"--port", "0"});
    ASSERT_TRUE(port.options);
    EXPECT_EQ(port.options->port, 0);
    EXPECT_TRUE(port.printPort);
    // A bracketed IPv6 listen address yields the bare host, without brackets.
    const auto v6 = parseCommandLine({"--listen", "[::1]:8092"});
    ASSERT_TRUE(v6.options);
    EXPECT_EQ(v6.options->host, "::1");
}

// Every case must be refused with a message that contains the usage text. The cases are
// non-loopback hosts, a missing or out-of-range port, an octet above 255 and a negative port. They
// also include a five-character app code and a nine-character secret (where the nine- and
// eight-character ones above pass), an empty map key, a store version holding a comma or a quote,
// "--db" with no value and an unknown flag.
TEST(CommandLineTest, RefusesWhatItCannotServe) {
    const std::vector<std::vector<std::string>> cases = {
        {"--listen", "0.0.0.0:8091"},
        {"--listen", "192.168.1.5:8091"},
        {"--listen", "127.0.0.1"},
        {"--listen", "127.0.0.1:70000"},
        {"--listen", "127.0.0.256:80"},
        {"--port", "-1"},
        {"--app-code", "SHORT"},
        {"--digest-secret", "123456789"},
        {"--map-key", ""},
        {"--store-version", "1.0,4"},
        {"--store-version", "\"1\""},
        {"--db"},
        {"--verbose"},
    };
    for (const auto& args : cases) {
        // The trace names the flag and its value, so a failing case can be told from the others.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const auto line = parseCommandLine(args);
        EXPECT_FALSE(line.options);
        EXPECT_NE(line.message.find("usage:"), std::string::npos);
    }
}

// Whole addresses in 127.x.x.x, "localhost" and "::1" count as loopback. Partial, over-long,
// non-numeric, wildcard and empty hosts do not.
TEST(CommandLineTest, LoopbackHosts) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true}, {"127.1.2.3", true},    {"localhost", true}, {"::1", true}, {"128.0.0.1", false},
        {"127.0.0", false},  {"127.0.0.1.5", false}, {"0.0.0.0", false},  {"", false},   {"127.0.0.x", false},
    };
    for (const auto& [host, loopback] : cases) EXPECT_EQ(courier::isLoopbackHost(host), loopback) << host;
}

// The fixture supplies dir_, dbPath_, startServer/stopServer and rows() to these tests.
class ServerProcessTest : public ServerTest {};

TEST_F(ServerProcessTest, TheExecutableStartsOnAFreePortAndStopsOnSigterm) {
    const std::string exe = std::string(QELK_BIN_DIR) + "/courier-server";
    const std::string db = (dir_ / "process.sqlite").string();
    std::vector<std::string> args = {exe,      "--port",          "0",    "--db", db, "--app-code",
                                     kAppCode, "--digest-secret", kSecret};
    std::vector<char*> argv;
    // posix_spawn needs a null-terminated array of mutable char pointers; these point into args,
    // which must outlive the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or fgets would never see end of file if the child exited
    // without printing, and the test would hang.
    close(out[1]);

    // The first line on standard output is the port; it comes once the socket is bound.
    FILE* stream = fdopen(out[0], "r");
    // A port and its newline fit in 32 bytes, and atoi stops at the newline. A missing line gives
    // port 0, which fails the check below only after the child has been signalled and reaped.
    char line[32] = {};
    const bool gotLine = std::fgets(line, sizeof line, stream) != nullptr;
    const int port = gotLine ? std::atoi(line) : 0;
    if (port > 0) {
        httplib::Client client("127.0.0.1", port);
        // target() has already percent-escaped the params, so the client is told to send the path
        // as given.
        client.set_url_encode(false);
        auto res = client.Post(target("Track", R"({"mailNo":"100000000003"})").c_str(), "", "");
        ASSERT_TRUE(res);
        EXPECT_EQ(Json::parse(res->body)["code"], "1000");
    }
    // SIGTERM must end the server with exit status 0, which is read once waitpid has reaped the
    // child.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::fclose(stream);
    EXPECT_GT(port, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A new user survives a plain restart on the same file. After a restart with reset, the same login
// gets 8004 instead of 1000, while a demo tracking number answers again.
TEST_F(ServerProcessTest, DataOutlivesARestartAndResetBringsBackTheDemoData) {
    ASSERT_EQ(call("AppUser",
                   {{"opType", "add"}, {"appUser", {{"mobile", "15912345678"}, {"password", "pass1234"}}}})
                  .body["code"],
              "1000");
    const Json login = {{"opType", "query"},
                        {"appUser", {{"mobile", "15912345678"}, {"password", "pass1234"}}}};

    stopServer();
    startServer();
    EXPECT_EQ(call("AppUser", login).body["code"], "1000");

    stopServer();
    startServer(/*reset=*/true);
    EXPECT_EQ(call("AppUser", login).body["code"], "8004");
    EXPECT_EQ(call("Track", {{"mailNo", "100000000001"}}).body["code"], "1000");
}

// One file is plain text; the other is a real SQLite file holding a single senderaddress table.
// create must return null and set an error for both, with and without reset.
TEST_F(ServerProcessTest, AFileThatIsNotOurDatabaseIsReportedAndLeftAlone) {
    stopServer();
    const std::string garbage = (dir_ / "garbage.sqlite").string();
    FILE* f = std::fopen(garbage.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("this is not a database, just text that happens to be long enough to look like a header", f);
    std::fclose(f);

    const std::string foreign = (dir_ / "foreign.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE senderaddress(linkMan TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    for (const std::string& path : {garbage, foreign}) {
        for (bool reset : {false, true}) {
            SCOPED_TRACE(path + (reset ? " --reset" : ""));
            courier::ServerOptions options = courier::ServerOptions::fromBuildSettings();
            options.dbPath = path;
            options.reset = reset;
            options.port = 0;
            options.passwordIterations = 1000;
            // A no-op log keeps the refused startups from writing anywhere.
            options.log = [](std::string_view) {};
            std::string error;
            EXPECT_EQ(courier::CourierServer::create(options, &error), nullptr);
            EXPECT_FALSE(error.empty());
        }
    }
    // Pointing dbPath_ at the foreign file lets rows() open it, proving that even the reset
    // attempt left its one table as it was.
    dbPath_ = foreign;
    EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE type = 'table'"),
              (std::vector<std::vector<std::string>>{{"senderaddress"}}));
}

}  // namespace
}  // namespace courier_test
