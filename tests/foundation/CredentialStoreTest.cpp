#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Log.h"
#include "tests/support/AppProcess.h"
#include "tests/support/PrivateKeyring.h"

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

// The log lines written while a scope lives.
class CapturedLog {
  public:
    CapturedLog() : previous_(Log::setSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~CapturedLog() { Log::setSink(std::move(previous_)); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::vector<std::string> lines;

  private:
    Log::Sink previous_;
};

// A keyring that is there but refuses (its default collection locked), and later answers again. Each
// test runs in a keyring of its own (the lock would meet every other test program's items).
class RefusingKeyringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testsupport::inPrivateKeyring()) {
            ASSERT_TRUE(keyring_.makeLockableDefault());
        }
    }
    testsupport::KeyringControl keyring_;
};

// A password the keyring did not take is written when the app ends, once the keyring answers again:
// the next run reads the new password, not the one before.
TEST_F(RefusingKeyringTest, APasswordTheKeyringRefusedIsWrittenAtExit) {
    if (testsupport::ranInPrivateKeyring()) return;
    CredentialStore store;
    ASSERT_TRUE(store.set("password", "old-Secret1"));
    ASSERT_TRUE(keyring_.lock());
    EXPECT_TRUE(store.set("password", "new-Secret2"));
    EXPECT_EQ(store.get("password"), "new-Secret2");
    EXPECT_TRUE(store.usesSecretService());

    ASSERT_TRUE(keyring_.unlock());
    store.settleAtExit();
    EXPECT_EQ(CredentialStore().get("password"), "new-Secret2");
}

// What the keyring still refuses at exit is said in one line that holds no secret; nothing is written
// anywhere else, so the next run finds what the keyring held.
TEST_F(RefusingKeyringTest, WhatTheKeyringStillRefusesAtExitIsSaidInOneLine) {
    if (testsupport::ranInPrivateKeyring()) return;
    CredentialStore store;
    ASSERT_TRUE(store.set("password", "old-Secret1"));
    ASSERT_TRUE(store.set("other", "other-Secret1"));
    ASSERT_TRUE(keyring_.lock());
    store.set("password", "new-Secret2");
    store.remove("other");
    {
        CapturedLog log;
        store.settleAtExit();
        ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_NE(log.lines[0].find("password"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("other"), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find("Secret"), std::string::npos) << log.lines[0];
    }
    ASSERT_TRUE(keyring_.unlock());
    EXPECT_EQ(CredentialStore().get("password"), "old-Secret1");
    EXPECT_EQ(CredentialStore().get("other"), "other-Secret1");
}

// A log-out the keyring refused is not undone: the store never gives back a password whose removal is
// pending, and the removal is made at the next call, or at exit, once the keyring answers; a later
// password of the same name replaces the removal.
TEST_F(RefusingKeyringTest, ARemovalTheKeyringRefusedIsNotUndone) {
    if (testsupport::ranInPrivateKeyring()) return;
    struct Case {
        const char* what;
        std::optional<std::string> later;  // set after the refused removal
        bool atExit;                       // else at the next call
    } cases[] = {
        {"made at the next call", std::nullopt, false},
        {"made at exit", std::nullopt, true},
        {"replaced by a later password", "later-Secret3", false},
        {"replaced by a later password, written at exit", "later-Secret4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string item = std::string("password ") + c.what;
        CredentialStore store;
        ASSERT_TRUE(store.set(item, "old-Secret1"));
        ASSERT_TRUE(keyring_.lock());
        store.remove(item);
        EXPECT_EQ(store.get(item), std::nullopt);
        if (c.later) {
            EXPECT_TRUE(store.set(item, *c.later));
        }
        ASSERT_TRUE(keyring_.unlock());
        if (c.atExit) {
            store.settleAtExit();
        } else {
            EXPECT_EQ(store.get(item), c.later);
        }
        EXPECT_EQ(CredentialStore().get(item), c.later);
        EXPECT_TRUE(store.usesSecretService());
    }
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
    // At exit the keyring is asked once more, in vain: one line says so, with no secret in it.
    ok = ok && store.set("kept", "in-memory-3");
    {
        CapturedLog log;
        store.settleAtExit();
        ok = ok && log.lines.size() == 1 && log.lines[0].find("in-memory") == std::string::npos;
    }
    nothingOnDisk = std::filesystem::recursive_directory_iterator(home) ==
                    std::filesystem::recursive_directory_iterator();
    std::filesystem::remove_all(home);
    std::exit(ok && nothingOnDisk ? 0 : 1);
}

TEST(CredentialStoreFallbackTest, WithoutASecretServiceSecretsStayInMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(memoryFallbackInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

// A keyring that did not answer when the password was set (the store went on in memory) and answers
// again when the app ends gets the password then. Run in a fresh child process, whose GLib has not met
// the real bus yet.
void answeringAgainAtExitInAFreshProcess() {
    const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    CredentialStore& store = CredentialStore::shared();
    bool ok = store.set("password", "kept-Secret1") && !store.usesSecretService();
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    store.settleAtExit();
    CredentialStore keyring;
    ok = ok && keyring.get("password") == std::optional<std::string>("kept-Secret1");
    keyring.remove("password");
    std::exit(ok ? 0 : 1);
}

TEST(CredentialStoreFallbackTest, AKeyringThatAnswersAgainAtExitGetsThePasswordKeptInMemory) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run the tests under dbus-run-session";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(answeringAgainAtExitInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
