/*
 * Answers whether the network can be reached. A test override in an atomic slot takes precedence.
 * Otherwise the interface list is scanned for an IPv4 or IPv6 interface that is up, running and
 * not loopback, and a loopback server host also counts as reachable. Every Flags returned here has
 * connectionRequired false.
 */
#include "platform/foundation/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <string>

namespace plat {
namespace {
std::atomic<Reachability::Override>& overrideSlot() {
    static std::atomic<Reachability::Override> value{Reachability::Override::None};
    return value;
}

// Stops at the first qualifying entry and skips entries with no address or another address family.
// Returns nullopt only when getifaddrs fails.
std::optional<bool> anyOutsideInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    bool up = false;
    for (ifaddrs* entry = list; entry != nullptr && !up; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = entry->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
}  // namespace

std::optional<Reachability::Flags> Reachability::flagsForAnyAddress(std::string_view serverHost) {
    switch (overrideSlot().load()) {
        case Override::Reachable:
            return Flags{true, false};
        case Override::Unreachable:
            return Flags{false, false};
        case Override::Unreadable:
            return std::nullopt;
        case Override::None:
            break;
    }
    auto up = anyOutsideInterfaceUp();
    if (!up) return std::nullopt;
    return Flags{*up || isLoopbackHost(serverHost), false};
}

void Reachability::setOverride(Override value) { overrideSlot().store(value); }

bool Reachability::isLoopbackHost(std::string_view host) {
    std::string name(host);
    // "[::1]" becomes "::1" before it is parsed.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

}  // namespace plat
