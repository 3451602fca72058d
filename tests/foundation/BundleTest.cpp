/*
 * Checks how the main bundle finds its resources: by default in the bundle directory beside the
 * test executable, or under whatever root Paths::setResources names. It also checks that
 * firstMissing reports the first required entry that is absent, and that info reads keys from the
 * bundle's info. Each test may redirect Paths, so TearDown resets it and no root leaks into a
 * later test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Paths.h"

namespace plat {
namespace {

class BundleTest : public ::testing::Test {
  protected:
    // Paths holds process-wide state, so an overridden resource root would otherwise stay in force
    // for every test that runs after this one.
    void TearDown() override { Paths::reset(); }
};

TEST_F(BundleTest, ResourcesLiveInTheBundleBesideTheExecutable) {
    // By default the bundle is found next to the running executable, where the build copies it.
    EXPECT_EQ(Bundle::main().resourcePath().parent_path(), std::filesystem::path(QELK_BIN_DIR));
    Paths::setResources("/opt/app");
    // The resource path is the root joined with Bund.bundle, so "/opt/app" gives
    // "/opt/app/Bund.bundle".
    EXPECT_EQ(Bundle::main().resourcePath(), std::filesystem::path("/opt/app/Bund.bundle"));
    // path() resolves against the root, not the bundle, which is why the argument names
    // Bund.bundle itself.
    EXPECT_EQ(Bundle::main().path("Bund.bundle/images/gga.png"),
              std::filesystem::path("/opt/app/Bund.bundle/images/gga.png"));
}

TEST_F(BundleTest, FirstMissingNamesWhatTheAppCannotStartWithout) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qelk-bundle-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so after the call the pattern buffer holds the name of
    // the directory it created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    Paths::setResources(root);
    const auto missing = [] { return Bundle::main().firstMissing({"Bund.bundle/db/seed", "Bund.bundle/a"}); };

    // With nothing created yet, the bundle directory itself is reported rather than either file
    // inside it.
    EXPECT_EQ(missing(), root / "Bund.bundle");
    std::filesystem::create_directories(root / "Bund.bundle/db/seed");  // a folder is no file
    std::ofstream(root / "Bund.bundle/a") << "a";
    // "a" now exists, but a directory at the seed's path does not count as the file, so seed, the
    // first entry listed, is still reported.
    EXPECT_EQ(missing(), root / "Bund.bundle/db/seed");
    std::filesystem::remove(root / "Bund.bundle/db/seed");
    std::ofstream(root / "Bund.bundle/db/seed") << "seed";
    EXPECT_EQ(missing(), std::nullopt);
    std::filesystem::remove_all(root);
}

TEST_F(BundleTest, TheShortVersionIsTheInstalledVersion) {
    EXPECT_EQ(Bundle::main().info("CFBundleShortVersionString"), std::string(build_settings::kAppVersion));
    // A key the info does not hold yields nullopt, not an empty string.
    EXPECT_EQ(Bundle::main().info("CFBundleVersion"), std::nullopt);
}

}  // namespace
}  // namespace plat
