#pragma once
// The process's shared HTTP cookie store. A domain with a leading "." matches that domain and every
// subdomain; a domain without one matches that host only. Paths match as RFC 6265 section 5.1.4 says.
// Cookies are listed in the order they were first set; setting a cookie with the same name, domain and
// path replaces its value in place.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path = "/";
};

class CookieStore {
  public:
    static CookieStore& shared();

    void set(Cookie cookie);
    // The cookies to send with a request to the URL; none for a URL that does not parse.
    std::vector<Cookie> cookiesFor(std::string_view url) const;
    void removeAll();

  private:
    mutable std::mutex mutex_;
    std::vector<Cookie> cookies_;
};

}  // namespace plat
