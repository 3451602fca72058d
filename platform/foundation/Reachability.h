#pragma once
// Whether the network can be reached at all ("any address"): reachable when a network interface other
// than loopback is up and running, or when the server the app talks to is itself on loopback (a
// development or test set-up needs no outside network). Tests force an answer with an override.

#include <optional>
#include <string_view>

namespace plat {

class Reachability {
  public:
    struct Flags {
        bool reachable = false;
        bool connectionRequired = false;
    };
    enum class Override { None, Reachable, Unreachable, Unreadable };

    // nullopt when the interfaces cannot be read.
    static std::optional<Flags> flagsForAnyAddress(std::string_view serverHost = {});
    static void setOverride(Override value);
    // "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
    static bool isLoopbackHost(std::string_view host);
};

}  // namespace plat
