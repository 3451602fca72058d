#include "service/kxCurl.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "platform/foundation/AlertSink.h"
#include "platform/foundation/CookieStore.h"
#include "platform/foundation/HttpBody.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf8.h"
#include "service/ServiceSettings.h"

namespace {
constexpr long kConnectTimeoutSeconds = 15;
// A transfer slower than one byte a second for this long has stalled.
constexpr long kStallSeconds = 30;

// The Cookie header: the store's cookies for the URL whose path is "/" or exactly the URL's own path.
std::string cookieHeader(const std::string& url) {
    auto parsed = plat::Url::parse(url);
    std::string header;
    for (const plat::Cookie& cookie : plat::CookieStore::shared().cookiesFor(url)) {
        if (cookie.path == "/" || (parsed && cookie.path == parsed->path)) {
            header += cookie.name + "=" + cookie.value + "; ";
        }
    }
    return header;
}
}  // namespace

kxCurl& kxCurl::mkxCurl() {
    static std::once_flag once;
    static kxCurl* instance = nullptr;
    std::call_once(once, [] { instance = new kxCurl(); });
    return *instance;
}

kxCurl::kxCurl() {
    curl_global_init(CURL_GLOBAL_ALL);
    curl_ = curl_easy_init();
    if (curl_ == nullptr) return;
    curl_easy_setopt(curl_, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, curl_version());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, plat::HttpBody::collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &astr_);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

void kxCurl::setMdelegate(std::shared_ptr<curProtocol> delegate) { mdelegate_ = std::move(delegate); }

std::shared_ptr<curProtocol> kxCurl::mdelegate() const { return mdelegate_; }

bool kxCurl::connectedToNetwork() const {
    auto base = plat::Url::parse(ServiceSettings::current().baseAddress);
    auto flags = plat::Reachability::flagsForAnyAddress(base ? base->host : std::string());
    if (!flags) {
        std::fputs("Error. Could not recover network reachability flags\n", stdout);
        std::fflush(stdout);
        return false;
    }
    return flags->reachable && !flags->connectionRequired;
}

void kxCurl::getHtml(const std::string& url) {
    if (!connectedToNetwork()) {
        plat::AlertSink::show({"温馨提示", "网络连接失败,请查看网络是否连接正常！", "OK"});
        return;
    }
    if (url.empty()) return;
    if (curl_ == nullptr) {
        deliver(kFailureReply);
        return;
    }

    astr_.clear();
    const std::string cookies = cookieHeader(url);
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(curl_, CURLOPT_COOKIE, cookies.c_str());

    const CURLcode result = curl_easy_perform(curl_);

    // The reply is moved out before the delegate runs: a request sent from inside mcallback reuses the
    // holder, and the reply the delegate is reading must not change under it.
    std::string reply = std::move(astr_);
    astr_.clear();
    if (result != CURLE_OK || reply.empty() || !plat::Utf8::isValid(reply)) reply = kFailureReply;
    deliver(reply);
}

void kxCurl::deliver(const std::string& reply) {
    // Held for the call: the delegate may hand its role to another screen while it handles the reply.
    std::shared_ptr<curProtocol> delegate = mdelegate_;
    if (delegate) delegate->mcallback(reply);
}
