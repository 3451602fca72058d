/*
 * Builds signed request URLs and keeps a per-install id. encodeURL reads the current service
 * settings on each call, so a settings change applies to the next request; getRandnum reads and
 * writes the user defaults.
 */
#include "service/PubFunction.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/UserDefaults.h"
#include "service/ServiceSettings.h"

namespace {
constexpr char kApiPath[] = "/qelk-server/api/customerAppApi.do";
constexpr char kRandomIdKey[] = "randstr";
}  // namespace

PubFunction& PubFunction::mpubFun() {
    static std::once_flag once;
    static PubFunction* instance = nullptr;
    // call_once creates the instance once even when first calls race; it is never deleted.
    std::call_once(once, [] { instance = new PubFunction(); });
    return *instance;
}

std::string PubFunction::encodeURL(std::string_view text, std::string_view key) const {
    const ServiceSettings settings = ServiceSettings::current();

    std::string params(text);
    for (char stripped : {' ', '\n', '\r'}) std::erase(params, stripped);

    const auto md5 = plat::Digest::md5(params + settings.appCode + settings.digestSecret);
    // The digest is the base64 of the lowercase hex text of the MD5, not of its raw 16 bytes. The
    // MD5 is taken over the stripped params followed by the app code and the secret.
    const std::string digest = plat::Digest::base64(plat::Digest::hexLower(md5));

    std::string url = settings.baseAddress;
    url += kApiPath;
    url += "?serviceCode=";
    url += key;
    url += "&timestamp=123&digest=";
    url += digest;
    url += "&params=";
    url += plat::Digest::percentEscapeUnreserved(params);
    return url;
}

std::string PubFunction::getRandnum() const {
    auto& defaults = plat::UserDefaults::standard();
    // A stored value counts only when it is a non-empty string; anything else is replaced by a
    // fresh id.
    if (auto stored = defaults.object(kRandomIdKey)) {
        if (auto* text = std::get_if<std::string>(&*stored); text != nullptr && !text->empty()) return *text;
    }
    // "%f" of the seconds since 1970, without its point; to_chars keeps the point whatever the locale.
    char buffer[64];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, plat::Clock::seconds(), std::chars_format::fixed, 6);
    std::string id(buffer, written.ptr);
    std::erase(id, '.');
    defaults.set(kRandomIdKey, id);
    return id;
}
