// The shared cookie store: which cookies a URL gets, in which order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/CookieStore.h"
#include "platform/foundation/Url.h"

namespace {

// Joins each returned cookie as name=value, in the order cookiesFor gives them, so a test checks
// values and order together.
std::vector<std::string> namesFor(const plat::CookieStore& store, const std::string& url) {
    std::vector<std::string> names;
    for (const auto& cookie : store.cookiesFor(url)) names.push_back(cookie.name + "=" + cookie.value);
    return names;
}

TEST(CookieStore, MatchesDomainsAndPathPrefixesInInsertionOrder) {
    plat::CookieStore store;
    // The fields are name, value, domain and path, in that order.
    store.set({"host", "1", "courier.example", "/"});
    // A leading dot lets the cookie match subdomains as well as the host itself.
    store.set({"sub", "2", ".courier.example", "/"});
    store.set({"api", "3", "courier.example", "/qelk-server"});
    store.set({"apislash", "4", "courier.example", "/qelk-server/"});
    // "/qelk" is a text prefix of "/qelk-server" but does not end at a slash, so this cookie
    // matches none of the URLs below.
    store.set({"near", "5", "courier.example", "/qelk"});
    store.set({"other", "6", "other.example", "/"});
    store.set({"ip", "7", "127.0.0.1", "/"});
    // A dotted domain never matches an IP address, so this cookie reaches no URL at all.
    store.set({"ipdomain", "8", ".0.0.1", "/"});

    struct Case {
        std::string url;
        std::vector<std::string> names;
    } cases[] = {
        {"http://courier.example/qelk-server/api/customerAppApi.do?x=1",
         {"host=1", "sub=2", "api=3", "apislash=4"}},
        {"http://COURIER.example/qelk-server", {"host=1", "sub=2", "api=3"}},
        {"http://courier.example/qelk-serverx", {"host=1", "sub=2"}},
        {"https://courier.example", {"host=1", "sub=2"}},
        {"http://www.courier.example/qelk-server/a", {"sub=2"}},  // host-only cookies stay on their host
        {"http://evilcourier.example/", {}},
        {"http://127.0.0.1:8091/qelk-server", {"ip=7"}},  // addresses never match by suffix
        {"not a url", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesFor(store, c.url), c.names) << c.url;
}

TEST(CookieStore, SettingTheSameCookieReplacesItInPlace) {
    plat::CookieStore store;
    store.set({"a", "1", "courier.example", "/"});
    store.set({"b", "2", "courier.example", "/"});
    // Name, case-insensitive domain and path together identify a cookie, so this replaces "a=1" in
    // its first slot.
    store.set({"a", "3", "Courier.Example", "/"});
    // A different path makes a separate cookie, which is appended after b.
    store.set({"a", "4", "courier.example", "/x"});
    EXPECT_EQ(namesFor(store, "http://courier.example/x"), (std::vector<std::string>{"a=3", "b=2", "a=4"}));
    store.removeAll();
    EXPECT_TRUE(store.cookiesFor("http://courier.example/x").empty());
}

// Parsing lowercases the scheme and host, drops the port and query, defaults an empty path to "/",
// and keeps the brackets of an IPv6 host.
TEST(Url, SplitsSchemeHostAndPath) {
    struct Case {
        std::string text;
        std::string scheme, host, path;
    } cases[] = {
        {"http://127.0.0.1:8091/qelk-server/api/customerAppApi.do?serviceCode=Track&params=%7B%7D", "http",
         "127.0.0.1", "/qelk-server/api/customerAppApi.do"},
        {"HTTPS://Courier.Example", "https", "courier.example", "/"},
        {"http://[::1]:80/a", "http", "[::1]", "/a"},
    };
    for (const auto& c : cases) {
        auto url = plat::Url::parse(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->path, c.path);
    }
    EXPECT_FALSE(plat::Url::parse("").has_value());
    // A scheme with no host fails to parse, just as empty text does.
    EXPECT_FALSE(plat::Url::parse("http://").has_value());
}

}  // namespace
