/*
 * Parses an absolute URL with libcurl's URL handle and keeps its scheme, host and path,
 * lower-casing the first two.
 */
#include "platform/foundation/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace plat {
namespace {
struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* value = nullptr;
    // A part libcurl does not have comes back as nullopt; a returned string must be released with
    // curl_free.
    if (curl_url_get(handle, which, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string out(value);
    curl_free(value);
    return out;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}
}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    // The copy gives libcurl the NUL-terminated string that a string_view does not promise.
    std::string copy(text);
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    auto path = part(handle.get(), CURLUPART_PATH);
    // Both scheme and host are required, so a URL libcurl accepts but that has no host yields
    // nullopt.
    if (!scheme || !host) return std::nullopt;
    Url url;
    url.scheme = lower(*scheme);
    url.host = lower(*host);
    url.path = path && !path->empty() ? *path : "/";
    return url;
}

}  // namespace plat
