#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/CredentialStore.h"
#include "tests/support/AppProcess.h"

namespace plat {
namespace {

// Runs against the real keyring that scripts/with-keyring.sh starts inside dbus-run-session. Each test
// uses names of its own: the tests of a run share one keyring and may run at the same time.
class CredentialStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        prefix_ = std::string(info->name()) + ".";
    }
    std::string name(const char* item) const { return prefix_ + item; }
    std::string prefix_;
};

TEST_F(CredentialStoreTest, SecretsReachTheKeyringAndCanBeReplacedAndRemoved) {
    CredentialStore& store = CredentialStore::shared();
    const std::string item = name("password");
    ASSERT_TRUE(store.set(item, "first-Secret1"));
    ASSERT_TRUE(store.usesSecretService()) << "no Secret Service: run the tests under dbus-run-session "
                                              "and scripts/with-keyring.sh";
    CredentialStore elsewhere;  // shares the keyring, not the memory
    EXPECT_EQ(elsewhere.get(item), "first-Secret1");

    ASSERT_TRUE(store.set(item, "密码 second ✓"));
    EXPECT_EQ(elsewhere.get(item), "密码 second ✓");
    EXPECT_EQ(store.get(item), "密码 second ✓");

    store.remove(item);
    EXPECT_EQ(store.get(item), std::nullopt);
    EXPECT_EQ(elsewhere.get(item), std::nullopt);
    EXPECT_TRUE(store.usesSecretService());
}

TEST_F(CredentialStoreTest, ItemsAreSeparateByName) {
    CredentialStore store;
    ASSERT_TRUE(store.set(name("a"), "alpha"));
    ASSERT_TRUE(store.set(name("b"), "beta"));
    store.remove(name("a"));
    EXPECT_EQ(store.get(name("a")), std::nullopt);
    EXPECT_EQ(store.get(name("b")), "beta");
    store.remove(name("b"));
    store.remove(name("never-written"));  // no failure
    EXPECT_EQ(store.get(name("never-written")), std::nullopt);
    EXPECT_TRUE(store.usesSecretService());
}

// Two programs sharing the keyring change one item at once, so that calls meet it in the middle of
// the other's change. The keyring is there all along: neither store may give it up for memory, and
// what is set last is what the keyring holds. The other program is this test run again in a child
// process with this one's keyring namespace.
TEST(CredentialStoreProcessTest, AnItemAnotherProgramChangesMeanwhileKeepsTheStoreOnTheKeyring) {
    constexpr char kItem[] = "shared-password";
    constexpr int kRounds = 100;
    auto change = [&](CredentialStore& store, const std::string& who, int round) {
        store.remove(kItem);
        store.set(kItem, who + std::to_string(round));
        store.get(kItem);
    };
    if (std::getenv("QELK_TEST_OTHER_PROGRAM")) {
        CredentialStore theirs;
        for (int i = 0; i < kRounds; ++i) change(theirs, "theirs-", i);
        EXPECT_TRUE(theirs.usesSecretService());
        return;
    }
    CredentialStore mine;
    testsupport::AppProcess other(
        {.binary = std::filesystem::read_symlink("/proc/self/exe"),
         .arguments = {"--gtest_filter=CredentialStoreProcessTest."
                       "AnItemAnotherProgramChangesMeanwhileKeepsTheStoreOnTheKeyring"},
         .environment = {"QELK_TEST_OTHER_PROGRAM=1",
                         "QELK_TEST_KEYRING_NAMESPACE=" + CredentialStore::keyringNamespace()}});
    ASSERT_TRUE(other.started());
    for (int i = 0; i < kRounds || !other.hasEnded(); ++i) change(mine, "mine-", i);
    const testsupport::AppRun run = other.finish();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(mine.usesSecretService());

    ASSERT_TRUE(mine.set(kItem, "last"));
    EXPECT_EQ(CredentialStore().get(kItem), "last");
    mine.remove(kItem);
    EXPECT_EQ(CredentialStore().get(kItem), std::nullopt);
}

// Each test program keeps to items of its own: a password another test program leaves behind (here a
// child process) is never seen.
void storeAPasswordAndLeave() {
    const bool kept = CredentialStore::shared().set("password", "from-another-program") &&
                      CredentialStore().get("password") == std::optional<std::string>("from-another-program");
    std::exit(kept ? 0 : 1);
}

TEST(CredentialStoreProcessTest, EachTestProgramHasItemsOfItsOwn) {
    CredentialStore::shared().remove("password");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(storeAPasswordAndLeave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(CredentialStore().get("password"), std::nullopt);
    EXPECT_EQ(CredentialStore::shared().get("password"), std::nullopt);
}

// With no session bus to reach, the store keeps secrets in memory and writes nothing to disk. Run in a
// fresh child process, whose GLib has not met the real bus yet.
void memoryFallbackInAFreshProcess() {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("credential-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);

    CredentialStore& store = CredentialStore::shared();
    bool ok = store.set("password", "in-memory-1") && !store.usesSecretService() &&
              store.get("password") == std::optional<std::string>("in-memory-1");
    ok = ok && store.set("password", "in-memory-2") &&
         store.get("password") == std::optional<std::string>("in-memory-2");
    bool nothingOnDisk = std::filesystem::recursive_directory_iterator(home) ==
                         std::filesystem::recursive_directory_iterator();
    store.remove("password");
    ok = ok && nothingOnDisk && !store.get("password").has_value();
    std::filesystem::remove_all(home);
    std::exit(ok ? 0 : 1);
}

TEST(CredentialStoreFallbackTest, WithoutASecretServiceSecretsStayInMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(memoryFallbackInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
