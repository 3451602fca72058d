#pragma once
// Where requests go and how they are signed. Starts from the build settings; tests (and nothing else)
// replace it, before or after the first request, to point the app at a loopback server.

#include <string>

struct ServiceSettings {
    std::string baseAddress;   // scheme and host (and port), no path; http:// or https://
    std::string appCode;       // 9 characters
    std::string digestSecret;  // 8 characters

    static ServiceSettings defaults();
    static ServiceSettings current();
    static void set(ServiceSettings settings);
};
