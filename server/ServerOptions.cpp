/*
 * Builds the server's options from the app's build settings, lets the command line override them,
 * then checks the result. parseCommandLine starts from fromBuildSettings, whose host and port come
 * from applyBaseUrl. It reads arguments as flags or flag-value pairs and, on --help or the first
 * error, returns with options unset and the message holding the usage text. It then requires a
 * loopback host, a 9-character app code, an 8-character digest secret, a non-empty map key and a
 * plain version text.
 */
#include "server/ServerOptions.h"

#include <charconv>

#include "BuildSettings.h"

namespace courier {

namespace {

constexpr char kUsage[] =
    "usage: courier-server [options]\n"
    "  --listen HOST:PORT     loopback address to listen on (default: the app's base address)\n"
    "  --port N               port only; 0 picks a free one and prints it on standard output\n"
    "  --db PATH              SQLite file of the server's data (default: a temporary database)\n"
    "  --reset                start from the demo data again\n"
    "  --app-code CODE        app code of the request digest (9 characters)\n"
    "  --digest-secret TEXT   digest secret (8 characters)\n"
    "  --map-key KEY          access key of the map service\n"
    "  --store-version V      version that the store lookup publishes\n"
    "  --help                 this text\n";

// Whole decimal text from 0 to 65535; "8091x" and "-1" are refused.
std::optional<int> parsePort(std::string_view text) {
    int port = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || ptr != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

// "http://host:port" -> host and port (80 or 443 when the address has none).
void applyBaseUrl(std::string_view url, ServerOptions& options) {
    int port = 80;
    if (url.rfind("https://", 0) == 0) {
        url.remove_prefix(8);
        port = 443;
    } else if (url.rfind("http://", 0) == 0) {
        url.remove_prefix(7);
    }
    url = url.substr(0, url.find('/'));
    const std::size_t colon = url.rfind(':');
    // A colon followed by "]" lies inside an IPv6 literal such as "[::1]". An unparsable port
    // leaves the scheme default, yet the text after the colon is still cut.
    if (colon != std::string_view::npos && url.find(']', colon) == std::string_view::npos) {
        if (auto parsed = parsePort(url.substr(colon + 1))) port = *parsed;
        url = url.substr(0, colon);
    }
    if (url.size() > 2 && url.front() == '[' && url.back() == ']') url = url.substr(1, url.size() - 2);
    options.host = std::string(url);
    options.port = port;
}

bool isVersionText(std::string_view v) {
    if (v.empty()) return false;
    for (char c : v) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

ServerOptions ServerOptions::fromBuildSettings() {
    ServerOptions options;
    applyBaseUrl(build_settings::kBaseUrl, options);
    options.appCode = build_settings::kAppCode;
    options.digestSecret = build_settings::kDigestSecret;
    options.mapKey = build_settings::kMapKey;
    options.storeId = build_settings::kStoreId;
    options.storeVersion = build_settings::kAppVersion;
    return options;
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.x.y.z with four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, end - start);
        int value = -1;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    ServerOptions options = ServerOptions::fromBuildSettings();
    auto fail = [&](std::string what) {
        result.message = "courier-server: " + what + "\n" + kUsage;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.message = kUsage;
            return result;
        }
        if (arg == "--reset") {
            options.reset = true;
            continue;
        }
        // Every option except --help, -h and --reset takes the next argument as its value, so an
        // unknown flag given last is reported this way.
        if (i + 1 >= args.size()) return fail("unknown option or missing value: " + arg);
        const std::string& value = args[++i];
        if (arg == "--listen") {
            const std::size_t colon = value.rfind(':');
            // The last colon splits host and port, so "[::1]:0" gives host ::1 and port 0.
            if (colon == std::string::npos) return fail("--listen needs HOST:PORT");
            const auto port = parsePort(std::string_view(value).substr(colon + 1));
            if (!port) return fail("bad port in --listen: " + value);
            std::string host = value.substr(0, colon);
            if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            options.host = host;
            options.port = *port;
        } else if (arg == "--port") {
            const auto port = parsePort(value);
            if (!port) return fail("bad --port: " + value);
            options.port = *port;
        } else if (arg == "--db") {
            options.dbPath = value;
        } else if (arg == "--app-code") {
            options.appCode = value;
        } else if (arg == "--digest-secret") {
            options.digestSecret = value;
        } else if (arg == "--map-key") {
            options.mapKey = value;
        } else if (arg == "--store-version") {
            options.storeVersion = value;
        } else {
            return fail("unknown option: " + arg);
        }
    }
    // These checks run on the final values, so build settings that are not overridden must pass
    // them too.
    if (!isLoopbackHost(options.host))
        return fail("only a loopback address may be listened on: " + options.host);
    if (options.appCode.size() != 9) return fail("the app code must be 9 characters");
    if (options.digestSecret.size() != 8) return fail("the digest secret must be 8 characters");
    if (options.mapKey.empty()) return fail("the map key must not be empty");
    // The app reads the version up to the first comma and drops quotes: keep it plain.
    if (!isVersionText(options.storeVersion))
        return fail("the store version may hold only letters, digits, . and -");
    // Port 0 lets the system choose, and the caller is asked to print the chosen port.
    result.printPort = options.port == 0;
    result.options = std::move(options);
    return result;
}

}  // namespace courier
