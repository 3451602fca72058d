// Built into every test program (and the app benchmark). The test programs of a run share one keyring and
// many run at once, each logging in and out: each keeps its items under a namespace of its own (the app's
// name and the process id), so that none sees or removes another's password. A program that starts a helper
// program to share its items on purpose hands it its namespace in QELK_TEST_KEYRING_NAMESPACE.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BuildSettings.h"
#include "platform/foundation/CredentialStore.h"

namespace {

const bool kOwnNamespace = [] {
    const char* shared = std::getenv("QELK_TEST_KEYRING_NAMESPACE");
    plat::CredentialStore::setKeyringNamespace(shared && *shared ? std::string(shared)
                                                                 : std::string(build_settings::kAppName) +
                                                                       ".test-" + std::to_string(::getpid()));
    return true;
}();

}  // namespace
