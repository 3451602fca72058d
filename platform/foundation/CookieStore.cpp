/*
 * Keeps cookies in one mutex-guarded vector, keyed by name, case-insensitive domain and exact
 * path. A lookup parses the URL, then filters the vector with the host and path matchers below. It
 * returns copies in the order the cookies were first stored.
 */
#include "platform/foundation/CookieStore.h"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/foundation/Url.h"

namespace plat {
namespace {
// Lowers ASCII A-Z only, so other bytes, including non-ASCII, compare unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

bool isIpAddress(const std::string& host) {
    unsigned char buffer[16];
    if (inet_pton(AF_INET, host.c_str(), buffer) == 1) return true;
    // Any host starting with '[' counts as an address, beside dotted IPv4 that inet_pton accepts.
    return !host.empty() && host.front() == '[';
}

bool domainMatches(const std::string& host, std::string_view cookieDomain) {
    if (cookieDomain.empty()) return false;
    // The host is compared as Url::parse gives it; only the cookie's domain is lowered.
    if (cookieDomain.front() != '.') return host == lower(cookieDomain);
    std::string domain = lower(cookieDomain.substr(1));
    if (host == domain) return true;
    // Only names, never addresses, match by suffix.
    return !isIpAddress(host) && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    // A cookie stored with an empty path behaves as "/".
    const std::string& path = cookiePath.empty() ? std::string("/") : cookiePath;
    if (requestPath == path) return true;
    if (requestPath.size() <= path.size() || requestPath.compare(0, path.size(), path) != 0) return false;
    // For example, path "/docs" matches "/docs/a" but not "/docsx". Path "/docs/" matches
    // "/docs/a" through its own trailing slash.
    return path.back() == '/' || requestPath[path.size()] == '/';
}
}  // namespace

CookieStore& CookieStore::shared() {
    static CookieStore store;
    return store;
}

void CookieStore::set(Cookie cookie) {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) {
        // Domains compare case-insensitively but paths exactly, so "/A" and "/a" stay two cookies.
        return c.name == cookie.name && lower(c.domain) == lower(cookie.domain) && c.path == cookie.path;
    });
    if (same != cookies_.end()) {
        *same = std::move(cookie);
    } else {
        cookies_.push_back(std::move(cookie));
    }
}

std::vector<Cookie> CookieStore::cookiesFor(std::string_view url) const {
    auto parsed = Url::parse(url);
    if (!parsed) return {};
    // The URL is parsed before the lock is taken, so parsing never holds the store.
    std::lock_guard lock(mutex_);
    std::vector<Cookie> out;
    for (const Cookie& c : cookies_) {
        if (domainMatches(parsed->host, c.domain) && pathMatches(parsed->path, c.path)) out.push_back(c);
    }
    return out;
}

void CookieStore::removeAll() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

}  // namespace plat
