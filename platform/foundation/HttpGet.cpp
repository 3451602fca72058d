#include "platform/foundation/HttpGet.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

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
struct MultiCloser {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs the one transfer added to multi to its end. Its waits last at most a second (libcurl's own timers
// shorten them) and a cancel wakes them, so a cancelled transfer ends at once.
CURLcode drive(CURLM* multi, const HttpGet::Cancel* cancel) {
    for (;;) {
        if (cancel && cancel->isCancelled()) return CURLE_ABORTED_BY_CALLBACK;
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
        if (running == 0) break;
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

// Called once the connection is made, right before the request goes. One perform can both finish
// connecting and send, so a cancel raised while the transfer was connecting is seen only here in time:
// the request, which may carry the user's position, is then never sent.
int beforeRequest(void* cancel, char* /*connectedIp*/, char* /*localIp*/, int /*connectedPort*/,
                  int /*localPort*/) {
    return static_cast<const HttpGet::Cancel*>(cancel)->isCancelled() ? CURL_PREREQFUNC_ABORT
                                                                      : CURL_PREREQFUNC_OK;
}

}  // namespace

void HttpGet::Cancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (void* transfer : underWay_) curl_multi_wakeup(static_cast<CURLM*>(transfer));
}

bool HttpGet::Cancel::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool HttpGet::Cancel::enter(void* transfer) {
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    underWay_.push_back(transfer);
    return true;
}

void HttpGet::Cancel::leave(void* transfer) {
    std::lock_guard lock(mutex_);
    std::erase(underWay_, transfer);
}

std::optional<std::string> HttpGet::text(std::string_view url, Cancel* cancel) {
    initialiseOnce();
    if (cancel && cancel->isCancelled()) return std::nullopt;
    std::unique_ptr<CURL, EasyCloser> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
    if (!curl || !multi) return std::nullopt;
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
    if (cancel) {
        curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, beforeRequest);
        curl_easy_setopt(h, CURLOPT_PREREQDATA, cancel);
    }
    if (curl_multi_add_handle(multi.get(), h) != CURLM_OK) return std::nullopt;
    // Known to the cancel only while the multi handle lives: a cancel either wakes its wait or is seen at
    // its next check, and never reaches a handle cleaned up.
    const bool entered = !cancel || cancel->enter(multi.get());
    const CURLcode result = entered ? drive(multi.get(), cancel) : CURLE_ABORTED_BY_CALLBACK;
    if (cancel && entered) cancel->leave(multi.get());
    curl_multi_remove_handle(multi.get(), h);
    if (result != CURLE_OK) return std::nullopt;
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
