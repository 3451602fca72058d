#include "platform/foundation/HttpGet.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/foundation/HttpBody.h"
#include "platform/foundation/Utf8.h"

namespace plat {
namespace {

constexpr long kConnectMs = 10'000;
constexpr long kTotalMs = 20'000;
constexpr long kMaxRedirects = 5;

std::atomic<long> connectMs{kConnectMs};
std::atomic<long> totalMs{kTotalMs};

struct EasyCloser {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::optional<std::string> HttpGet::text(std::string_view url) {
    initialiseOnce();
    std::unique_ptr<CURL, EasyCloser> curl(curl_easy_init());
    if (!curl) return std::nullopt;
    std::string address(url);
    std::string body;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs.load());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalMs.load());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, HttpBody::collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return std::nullopt;
    if (!Utf8::isValid(body)) return std::nullopt;
    return body;
}

void HttpGet::setTimeoutsForTesting(double connectSeconds, double totalSeconds) {
    connectMs = connectSeconds > 0 ? static_cast<long>(connectSeconds * 1000) : kConnectMs;
    totalMs = totalSeconds > 0 ? static_cast<long>(totalSeconds * 1000) : kTotalMs;
}

}  // namespace plat
