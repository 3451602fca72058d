// User defaults on a real file in a temporary config folder.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder from mkdtemp, and the config path points at its subfolder "a".
// TearDown restores the default paths and deletes the whole tree.
class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qelk-defaults-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer itself, so afterwards pattern names the folder
        // it created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Only dir_ exists at this point; the first save has to create "a".
        plat::Paths::setConfig(dir_ / "a");
    }
    void TearDown() override {
        plat::Paths::reset();
        fs::remove_all(dir_);
    }
    static plat::UserDefaults& defaults() { return plat::UserDefaults::standard(); }
    nlohmann::json file(const fs::path& folder) {
        std::ifstream in(folder / "user-defaults.json");
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, a missing or malformed file parses to a discarded value,
        // which equals no expected object, so the comparison fails instead of throwing.
        return nlohmann::json::parse(text.str(), nullptr, false);
    }
    fs::path dir_;
};

// string() renders each stored kind as text: 3.5 becomes "3.5", true becomes "1", and a missing
// key gives "". remove drops the key from the file as well.
TEST_F(UserDefaultsTest, StoresTextsNumbersAndFlags) {
    EXPECT_EQ(defaults().object("customer"), std::nullopt);
    EXPECT_EQ(defaults().string("customer"), "");

    defaults().set("customer", std::string("13800000000"));
    defaults().set("count", 3.5);
    defaults().set("seen", true);
    EXPECT_EQ(defaults().object("customer"), plat::UserDefaults::Value(std::string("13800000000")));
    EXPECT_EQ(defaults().object("count"), plat::UserDefaults::Value(3.5));
    EXPECT_EQ(defaults().string("count"), "3.5");
    EXPECT_EQ(defaults().string("seen"), "1");

    defaults().remove("seen");
    EXPECT_EQ(defaults().object("seen"), std::nullopt);
    EXPECT_EQ(file(dir_ / "a"), nlohmann::json({{"customer", "13800000000"}, {"count", 3.5}}));
}

TEST_F(UserDefaultsTest, FileIsPrivateAndReplacedWhole) {
    defaults().set("userName", std::string("张三"));
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / "a" / "user-defaults.json").c_str(), &info), 0);
    // Owner read and write only; the single entry in the folder shows that no temporary file
    // remains after the replace.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "a"), fs::directory_iterator()), 1);
}

// A run stopped while it saves (here by the signal of the file size limit in the middle of writing, as
// SIGKILL would stop it) leaves the file as it was and nothing beside it: no part of the customer's
// details under a name that no later run would remove.
TEST_F(UserDefaultsTest, ARunStoppedWhileSavingLeavesTheFileAsItWasAndNothingBeside) {
    // The child sets a 1024-byte file size limit and then saves a 4000-character name. The write
    // passes the limit and SIGXFSZ kills the child partway through. Core dumps are turned off for
    // it. The parent then checks that the folder holds only the file, with only the earlier
    // customer in it.
    defaults().set("customer", std::string("13800000000"));
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit small{1024, 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        defaults().set("userName", std::string(4000, 'n'));
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit means the save never crossed the limit, so the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "wait status " << status;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "a")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"user-defaults.json"});
    EXPECT_EQ(file(dir_ / "a"), nlohmann::json({{"customer", "13800000000"}}));
}

// Each config folder has its own file. Switching back to "a" reads its file again and ignores the
// value set under "b".
TEST_F(UserDefaultsTest, ReadsTheFileAgainWhenTheConfigFolderChanges) {
    defaults().set("randstr", std::string("1765000000123456"));

    plat::Paths::setConfig(dir_ / "b");
    EXPECT_EQ(defaults().string("randstr"), "");
    defaults().set("randstr", std::string("other"));

    plat::Paths::setConfig(dir_ / "a");
    EXPECT_EQ(defaults().string("randstr"), "1765000000123456");
}

// A malformed file counts as empty, and the next set replaces it whole with valid JSON.
TEST_F(UserDefaultsTest, AnUnreadableFileStartsEmptyAndIsRewritten) {
    fs::create_directories(dir_ / "c");
    std::ofstream(dir_ / "c" / "user-defaults.json") << "{ not json";
    plat::Paths::setConfig(dir_ / "c");
    EXPECT_EQ(defaults().object("customer"), std::nullopt);
    defaults().set("customer", std::string("1"));
    EXPECT_EQ(file(dir_ / "c"), nlohmann::json({{"customer", "1"}}));
}

}  // namespace
