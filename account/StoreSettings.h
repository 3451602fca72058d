#pragma once
// Where the version check asks the store and where the store shows the app. Starts from the build
// settings; tests (and nothing else) replace it to point the check at a loopback server.

#include <string>

struct StoreSettings {
    std::string lookupAddress;  // the store identifier is appended
    std::string pageAddress;    // the store identifier is appended
    std::string storeId;

    static StoreSettings defaults();
    static StoreSettings current();
    static void set(StoreSettings settings);
};
