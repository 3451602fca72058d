#pragma once
// Everything the stand-in server is started with: where it listens, its database file, the
// signing and map keys, the published store version, and (for tests) its clock and log.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace courier {

// What a test can make of one call of the courier API: answered as usual; refused without being done;
// the connection dropped before the call is done; the call done and the connection dropped in place of
// the reply.
enum class ApiFault { None, Refuse, DropBeforeCall, DropReply };

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8091;
    // "" keeps the data in a private temporary database that is gone when the server stops.
    std::string dbPath;
    // Starts from the demo data again, whatever the file holds.
    bool reset = false;
    std::string appCode;
    std::string digestSecret;
    std::string mapKey;
    std::string storeId;
    std::string storeVersion;
    // Cost of the stored password hashes; tests lower it to stay quick.
    int passwordIterations = 100'000;
    // How long a client connection is kept open waiting for its next request.
    int keepAliveSeconds = 5;
    // The longest a client may take to send one whole request, headers and body, however it
    // paces its bytes; a slower one is answered 408 and dropped.
    std::chrono::milliseconds requestTimeout{5000};
    // Seconds since 1970-01-01 00:00 UTC; the system clock unless a test sets one.
    std::function<std::int64_t()> clock;
    // One line per call; standard error unless a test sets one.
    std::function<void(std::string_view)> log;
    // Asked before each call of the courier API when a test sets it; never set from the command line.
    std::function<ApiFault()> apiFault;

    // The defaults: the app's own build settings.
    static ServerOptions fromBuildSettings();
};

struct CommandLine {
    std::optional<ServerOptions> options;  // nullopt when the arguments are wrong or help was asked
    std::string message;                   // the usage text, or what is wrong
    bool printPort = false;                // --port 0: the chosen port goes to standard output
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

// true for 127.0.0.0/8, ::1 and localhost.
bool isLoopbackHost(std::string_view host);

}  // namespace courier
