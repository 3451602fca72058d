#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Paths.h"

namespace plat {
namespace {

class BundleTest : public ::testing::Test {
  protected:
    void TearDown() override { Paths::reset(); }
};

TEST_F(BundleTest, ResourcesLiveInTheBundleBesideTheExecutable) {
    // By default the bundle is found next to the running executable, where the build copies it.
    EXPECT_EQ(Bundle::main().resourcePath().parent_path(), std::filesystem::path(QELK_BIN_DIR));
    Paths::setResources("/opt/app");
    EXPECT_EQ(Bundle::main().resourcePath(), std::filesystem::path("/opt/app/Bund.bundle"));
    EXPECT_EQ(Bundle::main().path("Bund.bundle/images/gga.png"),
              std::filesystem::path("/opt/app/Bund.bundle/images/gga.png"));
}

TEST_F(BundleTest, TheShortVersionIsTheInstalledVersion) {
    EXPECT_EQ(Bundle::main().info("CFBundleShortVersionString"), std::string(build_settings::kAppVersion));
    EXPECT_EQ(Bundle::main().info("CFBundleVersion"), std::nullopt);
}

}  // namespace
}  // namespace plat
