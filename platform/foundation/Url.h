#pragma once
// The parts of an absolute URL that cookie matching and reachability need. Parsing follows libcurl's
// URL parser, so a URL reads the same here as in the transfer that sends it.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct Url {
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 address keeps its brackets
    std::string path;    // "/" when the URL has none

    static std::optional<Url> parse(std::string_view text);
};

}  // namespace plat
