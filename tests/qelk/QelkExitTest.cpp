// How the real app binary ends: closed by the user, after a screenshot, quit by a script while a
// countdown runs, at once when its resources are missing, and when a screen's interface file is
// missing or damaged. Each end is an exit status; in the sanitized build a use after free or a leak at
// exit makes it fail.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/qelk/AutomationRun.h"
#include "tests/qelk/PrivateNetwork.h"
#include "tests/support/AppProcess.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using qelktest::enterPrivateNetwork;
using qelktest::Network;
using testsupport::AppLaunch;
using testsupport::AppProcess;
using testsupport::AppRun;
using testsupport::runApp;

const fs::path kQelk = testsupport::qelkBinary();

// A folder beside the binaries (so the binary can be hard-linked into it), removed at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::path(QELK_BIN_DIR).parent_path() / "qelk-exit-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A folder "bin" in dir holding the app binary (a hard link) and nothing else: the test puts resources
// beside it.
fs::path appFolderIn(const ScratchDir& dir) {
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    fs::create_hard_link(kQelk, bin / "qelk");
    return bin;
}

std::string sanitizerReport(const std::string& err) {
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
        if (err.find(mark) != std::string::npos) return err;
    }
    return "";
}

// Starts the app in its window, and closes the window as soon as it is shown. Once the window is up,
// SDL turns an interrupt into its quit event: the close of the window. Whether it was shown.
bool runInWindow(const fs::path& home, const std::vector<std::string>& environment, AppRun& run) {
    AppProcess app({.arguments = {"--scale=1"}, .home = home, .environment = environment});
    EXPECT_TRUE(app.started());
    const bool shown = app.readErrorUntil("Window: shown");
    if (shown) app.signal(SIGINT);
    run = app.finish();
    return shown;
}

TEST(QelkExit, TheDesktopWindowClosedByTheUserExitsCleanly) {
    ScratchDir home;
    AppRun run;
    EXPECT_TRUE(runInWindow(home.path(), {"SDL_VIDEODRIVER=dummy"}, run)) << run.err;
    EXPECT_EQ(run.exitCode, 0) << "status " << run.status << "\n" << run.err;
    EXPECT_EQ(sanitizerReport(run.err), "");
}

// With no display to show the window on and no video driver chosen, the app says so in one line and
// stops, instead of showing its window nowhere.
TEST(QelkExit, WithoutADisplayTheAppSaysSoInOneLineAndStops) {
    const std::string noDisplay =
        "no display: set DISPLAY, or draw the first screen with qelk --screenshot=FILE";
    const std::vector<std::string> cases[] = {
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
        {"DISPLAY=:9876", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},  // a display that is not there
    };
    for (std::vector<std::string> environment : cases) {
        SCOPED_TRACE(environment[0]);
        ScratchDir home;
        // Where a Wayland client looks for its display, without which it would complain itself.
        environment.push_back("XDG_RUNTIME_DIR=" + home.path().string());
        AppRun run;
        EXPECT_FALSE(runInWindow(home.path(), environment, run)) << run.err;
        EXPECT_EQ(run.exitCode, 1) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(run.err, noDisplay + "\n");
        EXPECT_EQ(sanitizerReport(run.err), "");
    }
}

TEST(QelkExit, AScreenshotRunWritesThePictureAndExitsCleanly) {
    ScratchDir home;
    const fs::path shot = home.path() / "home.png";
    const AppRun run =
        runApp({.arguments = {"--screenshot=" + shot.string(), "--scale=1"}, .home = home.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sanitizerReport(run.err), "");
    EXPECT_GT(fs::file_size(shot), 0u);
}

TEST(QelkExit, QuittingDuringTheSmsCountdownExitsCleanly) {
    ScratchDir home;
    const std::vector<std::string> commands = {
        R"({"cmd":"launch"})",
        R"({"cmd":"tap","tab":1})",
        R"({"cmd":"tap","action":"btClick:"})",
        R"({"cmd":"tap","action":"forgetClick:"})",
        R"({"cmd":"type","outlet":"tellEdit","text":"13800138000"})",
        R"({"cmd":"tap","action":"codeClick:"})",
        R"({"cmd":"advance","seconds":2})",
        R"({"cmd":"tree"})",
        R"({"cmd":"quit"})",
    };
    const std::string input = qelktest::commandLines(commands);
    const AppRun run = testsupport::runInChild(
        [&] {
            if (enterPrivateNetwork() == Network::Broken) {
                std::fprintf(stderr, "no network of the test's own: %s\n", std::strerror(errno));
                return 126;
            }
            // The server knows the number, and sends the code.
            testsupport::LoopbackServer server(8091);
            server.routes().Post(".*", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"({"code":"8005","message":"成功"})", "application/json");
            });
            if (server.port() < 0) {
                std::fprintf(stderr, "the app's server port 8091 is taken\n");
                return 125;
            }
            // The app reads the commands from this child's standard input and answers on its output.
            const AppRun app = runApp({.arguments = {"--automation"},
                                       .home = home.path(),
                                       .input = std::nullopt,
                                       .capture = false});
            return app.exitCode >= 0 ? app.exitCode : 128 + WTERMSIG(app.status);
        },
        input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sanitizerReport(run.err), "");
    const std::vector<json> answers = qelktest::replies(run.out);
    ASSERT_EQ(answers.size(), commands.size()) << run.out;
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i]["ok"], true) << commands[i] << answers[i];
    // The code button counts down: the source and the screen it holds are alive at the quit.
    EXPECT_NE(answers[7].dump().find("S后重新获取"), std::string::npos);
}

TEST(QelkExit, WithoutItsResourcesTheAppSaysSoInOneLineAndStops) {
    struct Layout {
        const char* name;
        bool bundle;
    } layouts[] = {{"no bundle", false}, {"a bundle without the seed", true}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ScratchDir dir;
        const fs::path bin = appFolderIn(dir);
        if (layout.bundle) fs::create_directories(bin / "Bund.bundle/db");
        const std::string missing =
            (bin / (layout.bundle ? "Bund.bundle/db/qelkm.sqlite" : "Bund.bundle")).string();

        for (const std::vector<std::string>& args :
             {std::vector<std::string>{},
              std::vector<std::string>{"--screenshot=" + (dir.path() / "x.png").string()}}) {
            const AppRun run = runApp({.binary = bin / "qelk",
                                       .arguments = args,
                                       .home = dir.path(),
                                       .environment = {"SDL_VIDEODRIVER=dummy"}});
            EXPECT_NE(run.exitCode, 0) << run.err;
            EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
        }

        const AppRun run = runApp({.binary = bin / "qelk",
                                   .arguments = {"--automation"},
                                   .home = dir.path(),
                                   .input = "{\"cmd\":\"launch\"}\n{\"cmd\":\"quit\"}\n"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<json> answers = qelktest::replies(run.out);
        ASSERT_EQ(answers.size(), 2u) << run.out;
        EXPECT_EQ(answers[0]["ok"], false) << answers[0];
        EXPECT_EQ(answers[1]["ok"], true);
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    }
}

// Removes the outlet member named outlet wherever it stands in an interface file's tree.
void removeOutlet(json& node, const std::string& outlet) {
    if (node.is_object()) {
        if (auto it = node.find("outlet"); it != node.end() && *it == outlet) node.erase(it);
        for (auto& [key, value] : node.items()) removeOutlet(value, outlet);
    } else if (node.is_array()) {
        for (auto& value : node) removeOutlet(value, outlet);
    }
}

// The lines of err that say the app cannot go on.
std::vector<std::string> stopLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("qelk: cannot go on: ", 0) == 0) lines.push_back(line);
    return lines;
}

// A damaged install: a screen's or a row's interface file deleted, or an outlet taken out of it. The
// screen that needs the file is never shown half made: the command that opens it answers the error,
// the app names the file in one line on standard error, and it stops with status 1.
TEST(QelkExit, WithADamagedInterfaceFileTheAppNamesItAndStops) {
    struct Damage {
        const char* name;
        const char* file;
        const char* outlet;  // nullptr: the file is deleted
        const char* why;
        std::vector<std::string> commands;  // the last one opens the damaged screen
    } damages[] = {
        {"the login screen's file deleted",
         "LoginViewController",
         nullptr,
         " is missing",
         {R"({"cmd":"launch"})", R"({"cmd":"tap","tab":1})", R"({"cmd":"tap","action":"btClick:"})"}},
        {"an outlet taken out of the login screen's file",
         "LoginViewController",
         "passEdit",
         ": outlet \"passEdit\" is not connected",
         {R"({"cmd":"launch"})", R"({"cmd":"tap","tab":1})", R"({"cmd":"tap","action":"btClick:"})"}},
        {"an outlet taken out of a row's file",
         "ToolsTableViewCell",
         "name",
         ": outlet \"name\" is not connected",
         {R"({"cmd":"launch"})", R"({"cmd":"tap","tab":1})"}},
        {"the first screen's file deleted",
         "MTViewController",
         nullptr,
         " is missing",
         {R"({"cmd":"launch"})"}},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        ScratchDir dir;
        const fs::path bin = appFolderIn(dir);
        fs::copy(fs::path(QELK_BIN_DIR) / "Bund.bundle", bin / "Bund.bundle", fs::copy_options::recursive);
        const fs::path file = bin / "Bund.bundle/nibs" / (std::string(damage.file) + ".json");
        if (damage.outlet == nullptr) {
            fs::remove(file);
        } else {
            json tree = json::parse(std::ifstream(file));
            const std::string before = tree.dump();
            removeOutlet(tree, damage.outlet);
            ASSERT_NE(tree.dump(), before);
            std::ofstream(file, std::ios::trunc) << tree.dump(2);
        }
        const std::string expected = file.string() + damage.why;

        std::vector<std::string> commands = damage.commands;
        commands.push_back(R"({"cmd":"tree"})");
        commands.push_back(R"({"cmd":"quit"})");
        const AppRun run = runApp({.binary = bin / "qelk",
                                   .arguments = {"--automation"},
                                   .home = dir.path(),
                                   .input = qelktest::commandLines(commands)});
        EXPECT_EQ(run.exitCode, 1) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(sanitizerReport(run.err), "");
        // The commands before the damaged screen answer as usual; no command is read after it.
        const std::vector<json> answers = qelktest::replies(run.out);
        ASSERT_EQ(answers.size(), damage.commands.size()) << run.out;
        for (std::size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], true) << answers[i];
        EXPECT_EQ(answers.back(), json({{"ok", false}, {"error", expected}}));
        const std::vector<std::string> lines = stopLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];

        // In the window, the same: a damaged first screen stops the app before it draws anything.
        if (damage.commands.size() == 1) {
            const fs::path shot = dir.path() / "x.png";
            const AppRun window = runApp({.binary = bin / "qelk",
                                          .arguments = {"--screenshot=" + shot.string()},
                                          .home = dir.path(),
                                          .environment = {"SDL_VIDEODRIVER=dummy"}});
            EXPECT_EQ(window.exitCode, 1) << "status " << window.status << "\n" << window.err;
            EXPECT_EQ(sanitizerReport(window.err), "");
            EXPECT_EQ(stopLines(window.err), std::vector<std::string>{lines[0]}) << window.err;
            EXPECT_FALSE(fs::exists(shot));
        }
    }
}

}  // namespace
