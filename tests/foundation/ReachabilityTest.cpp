/*
 * Checks how Reachability recognises loopback host names. It also checks flagsForAnyAddress under
 * each test override set through ScopedReachability: the override decides reachability, Unreadable
 * gives no flags, and None treats a loopback host as reachable.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Reachability.h"
#include "tests/support/ScopedHooks.h"

namespace {

using plat::Reachability;

TEST(Reachability, LoopbackHosts) {
    struct Case {
        std::string host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true}, {"127.255.0.9", true}, {"localhost", true},
        {"::1", true},       {"[::1]", true},       {"128.0.0.1", false},
        {"10.0.0.1", false}, {"[::2]", false},      {"courier.example", false},
        {"", false},
    };
    // Any 127.x address, localhost, and ::1 with or without brackets count as loopback. Other
    // private addresses, [::2], names and empty text do not.
    for (const auto& c : cases) EXPECT_EQ(Reachability::isLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(Reachability, OverrideDecidesAndALoopbackServerIsAlwaysReachable) {
    testsupport::ScopedReachability forced(Reachability::Override::Unreachable);
    auto flags = Reachability::flagsForAnyAddress("127.0.0.1");
    ASSERT_TRUE(flags.has_value());
    // The Unreachable override wins even for a loopback host.
    EXPECT_FALSE(flags->reachable);

    forced.set(Reachability::Override::Unreadable);
    // Unreadable gives no flags at all, not flags that read as unreachable.
    EXPECT_FALSE(Reachability::flagsForAnyAddress().has_value());

    forced.set(Reachability::Override::Reachable);
    flags = Reachability::flagsForAnyAddress("courier.example");
    ASSERT_TRUE(flags.has_value());
    EXPECT_TRUE(flags->reachable);
    EXPECT_FALSE(flags->connectionRequired);

    forced.set(Reachability::Override::None);
    flags = Reachability::flagsForAnyAddress("127.0.0.1");
    ASSERT_TRUE(flags.has_value());
    // With no override, a loopback host reads as reachable.
    EXPECT_TRUE(flags->reachable);
}

}  // namespace
