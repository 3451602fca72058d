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
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/qelk/AutomationRun.h"
#include "tests/qelk/DamagedInstall.h"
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

using qelktest::appFolderIn;
using qelktest::ScratchDir;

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

// With no display to show the window on and no video driver chosen, the app says so in one line that
// fits the case, and stops, instead of showing its window nowhere. Nothing else reaches standard error:
// not the line of a display the environment never named, nor a display library's own complaint.
TEST(QelkExit, WithoutADisplayTheAppSaysSoInOneLineAndStops) {
    const std::string drawInstead = "draw the first screen with qelk --screenshot=FILE";
    const std::string noX = "the X display \":9876\" cannot be opened";
    const std::string noWayland = "the Wayland display \"qelk-none\" cannot be opened";
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool runtimeDir;  // XDG_RUNTIME_DIR set to a folder of the test's own; else unset
        std::string line;
    } cases[] = {
        {"no display named",
         {"DISPLAY", "WAYLAND_DISPLAY"},
         true,
         "no display: set DISPLAY, or " + drawInstead},
        {"an X display that is not there",
         {"DISPLAY=:9876", "WAYLAND_DISPLAY"},
         true,
         "no display: " + noX + "; " + drawInstead},
        {"an X display that is not there, no runtime folder",
         {"DISPLAY=:9876", "WAYLAND_DISPLAY"},
         false,
         "no display: " + noX + "; " + drawInstead},
        {"a Wayland display that is not there",
         {"DISPLAY", "WAYLAND_DISPLAY=qelk-none"},
         true,
         "no display: " + noWayland + "; " + drawInstead},
        {"neither display is there",
         {"DISPLAY=:9876", "WAYLAND_DISPLAY=qelk-none"},
         true,
         "no display: " + noX + " and " + noWayland + "; " + drawInstead},
        {"a Wayland display without a runtime folder",
         {"DISPLAY", "WAYLAND_DISPLAY=qelk-none"},
         false,
         "no display: the Wayland display \"qelk-none\" cannot be found without XDG_RUNTIME_DIR; " +
             drawInstead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir home;
        std::vector<std::string> environment = c.environment;
        environment.push_back("SDL_VIDEODRIVER");
        environment.push_back(c.runtimeDir ? "XDG_RUNTIME_DIR=" + home.path().string() : "XDG_RUNTIME_DIR");
        AppRun run;
        EXPECT_FALSE(runInWindow(home.path(), environment, run)) << run.err;
        EXPECT_EQ(run.exitCode, 1) << "status " << run.status << "\n" << run.err;
        // Exactly one line.
        EXPECT_EQ(run.err, c.line + "\n");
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

// The lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Without its resources, or with a seed database that is no database of the app's (which would
// otherwise be copied in, found broken at the next start, moved aside and copied in again), the app
// says so in one line and stops before it shows anything or touches the customer's database.
TEST(QelkExit, WithoutItsResourcesTheAppSaysSoInOneLineAndStops) {
    struct Layout {
        const char* name;
        bool bundle;
        const char* seed;  // nullptr: no seed in the bundle
        const char* what;
    } layouts[] = {{"no bundle", false, nullptr, "is missing"},
                   {"a bundle without the seed", true, nullptr, "is missing"},
                   {"a seed that is no database", true, "not a database", "is damaged"},
                   {"a seed cut short", true, "", "is damaged"}};
    const fs::path bundledSeed = fs::path(QELK_BIN_DIR) / "Bund.bundle/db/qelkm.sqlite";
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ScratchDir dir;
        const fs::path bin = appFolderIn(dir);
        const fs::path seed = bin / "Bund.bundle/db/qelkm.sqlite";
        if (layout.bundle) fs::create_directories(seed.parent_path());
        if (layout.seed != nullptr && *layout.seed != '\0') {
            std::ofstream(seed) << layout.seed;
        } else if (layout.seed != nullptr) {
            fs::copy_file(bundledSeed, seed);
            fs::resize_file(seed, fs::file_size(seed) - 1000);
        }
        const std::string named = (layout.bundle ? seed : bin / "Bund.bundle").string() + " " + layout.what;
        // The customer's copy from an earlier run stays as it is.
        const fs::path data = dir.path() / "data/qelk";
        fs::create_directories(data);
        std::ofstream(data / "qelkm.sqlite") << "the customer's";

        for (const std::vector<std::string>& args :
             {std::vector<std::string>{},
              std::vector<std::string>{"--screenshot=" + (dir.path() / "x.png").string()}}) {
            const AppRun run = runApp({.binary = bin / "qelk",
                                       .arguments = args,
                                       .home = dir.path(),
                                       .environment = {"SDL_VIDEODRIVER=dummy"}});
            EXPECT_EQ(run.exitCode, 1) << run.err;
            const std::vector<std::string> lines = linesOf(run.err);
            ASSERT_EQ(lines.size(), 1u) << run.err;
            EXPECT_NE(lines[0].find(named), std::string::npos) << lines[0];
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
        EXPECT_NE(run.err.find(named), std::string::npos) << run.err;

        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(data)) kept.push_back(entry.path().filename());
        EXPECT_EQ(kept, std::vector<std::string>{"qelkm.sqlite"});
    }
}

// An earlier version left the app's folders open to others (0755) and its database copies, moved aside
// or not, readable by them (0644). Every run closes them at its start, whatever it then does: draws a
// screenshot, runs a driven session in folders of its own, or stops for want of its resources; also
// when the copy itself is gone. Their bytes stay as they are.
TEST(QelkExit, EveryRunClosesTheAppsFoldersAndDatabaseFilesToOthers) {
    struct Run {
        const char* name;
        bool bundle;
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
    } runs[] = {
        {"a screenshot", true, {"--screenshot=SHOT", "--scale=1"}, "", 0},
        {"a driven session", true, {"--automation"}, "{\"cmd\":\"launch\"}\n{\"cmd\":\"quit\"}\n", 0},
        {"without its resources", false, {"--screenshot=SHOT"}, "", 1},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        ScratchDir dir;
        const fs::path binary = r.bundle ? kQelk : appFolderIn(dir) / "qelk";
        const fs::path data = dir.path() / "data/qelk";
        const fs::path config = dir.path() / "config/qelk";
        const std::vector<fs::path> files = {data / "qelkm.sqlite.broken-20240102-030405",
                                             data / "qelkm.sqlite.broken-20240102-030405-journal",
                                             data / "qelkm.sqlite-journal"};
        for (const fs::path& folder : {data, config}) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms(0755));
        }
        for (const fs::path& file : files) {
            std::ofstream(file) << file.filename().string();
            fs::permissions(file, fs::perms(0644));
        }
        std::vector<std::string> arguments = r.arguments;
        for (auto& argument : arguments)
            if (argument == "--screenshot=SHOT") argument = "--screenshot=" + (dir.path() / "x.png").string();

        const AppRun run = runApp({.binary = binary,
                                   .arguments = arguments,
                                   .home = dir.path(),
                                   .environment = {"SDL_VIDEODRIVER=dummy"},
                                   .input = r.input});
        EXPECT_EQ(run.exitCode, r.exitCode) << run.err;
        EXPECT_EQ(sanitizerReport(run.err), "");
        EXPECT_EQ(modeOf(data), 0700u);
        EXPECT_EQ(modeOf(config), 0700u);
        for (const fs::path& file : files) {
            EXPECT_EQ(modeOf(file), 0600u) << file.filename();
            std::ifstream in(file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file.filename().string());
        }
    }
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
        const fs::path file = qelktest::installWithDamagedInterfaceFile(dir, damage.file, damage.outlet);
        ASSERT_FALSE(file.empty()) << "no outlet " << damage.outlet << " in " << damage.file;
        const fs::path bin = file.parent_path().parent_path().parent_path();
        const std::string expected = file.string() + damage.why;

        std::vector<std::string> commands = damage.commands;
        commands.push_back(R"({"cmd":"tree"})");
        commands.push_back(R"({"cmd":"quit"})");
        const AppRun run = runApp({.binary = bin / "qelk",
                                   .arguments = {"--automation"},
                                   .home = dir.path(),
                                   .environment = {qelktest::withoutSuppressionSummary()},
                                   .input = qelktest::commandLines(commands)});
        EXPECT_EQ(run.exitCode, 1) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(sanitizerReport(run.err), "");
        // The commands before the damaged screen answer as usual; no command is read after it.
        const std::vector<json> answers = qelktest::replies(run.out);
        ASSERT_EQ(answers.size(), damage.commands.size()) << run.out;
        for (std::size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], true) << answers[i];
        EXPECT_EQ(answers.back(), json({{"ok", false}, {"error", expected}}));
        // Exactly one line on standard error: the loader logs nothing of its own beside it.
        const std::string line = qelktest::damagedInterfaceFileLine(expected);
        EXPECT_EQ(run.err, line + "\n");

        // In the window, the same: a damaged first screen stops the app before it draws anything.
        if (damage.commands.size() == 1) {
            const fs::path shot = dir.path() / "x.png";
            const AppRun window =
                runApp({.binary = bin / "qelk",
                        .arguments = {"--screenshot=" + shot.string()},
                        .home = dir.path(),
                        .environment = {"SDL_VIDEODRIVER=dummy", qelktest::withoutSuppressionSummary()}});
            EXPECT_EQ(window.exitCode, 1) << "status " << window.status << "\n" << window.err;
            EXPECT_EQ(sanitizerReport(window.err), "");
            EXPECT_EQ(window.err, line + "\n");
            EXPECT_FALSE(fs::exists(shot));
        }
    }
}

}  // namespace
