#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "BuildSettings.h"
#include "platform/foundation/Paths.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, TheAppsFoldersAreMadeOrClosedForTheUserAlone) {
    std::string pattern = (fs::temp_directory_path() / "qelk-paths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
    ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    Paths::reset();

    EXPECT_EQ(Paths::documents(), root / "data" / build_settings::kAppName);
    EXPECT_EQ(Paths::config(), root / "config" / build_settings::kAppName);
    EXPECT_EQ(modeOf(Paths::documents()), 0700u);
    EXPECT_EQ(modeOf(Paths::config()), 0700u);

    // Folders already there, left open by an earlier version, are closed to everyone but the user;
    // their parents keep what they have.
    fs::permissions(root / "data", fs::perms(0755));
    fs::permissions(root / "data" / build_settings::kAppName, fs::perms(0755));
    fs::permissions(root / "config" / build_settings::kAppName, fs::perms(0750));
    EXPECT_EQ(modeOf(Paths::documents()), 0700u);
    EXPECT_EQ(modeOf(Paths::config()), 0700u);
    EXPECT_EQ(modeOf(root / "data"), 0755u);
    fs::remove_all(root);
}

}  // namespace
}  // namespace plat
