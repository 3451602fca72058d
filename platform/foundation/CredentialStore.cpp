#include "platform/foundation/CredentialStore.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "BuildSettings.h"
#include "platform/foundation/Log.h"

namespace plat {
namespace {

const SecretSchema& schema() {
    static const std::string name = std::string(build_settings::kAppName) + ".Credential";
    static const SecretSchema s = [] {
        SecretSchema value;
        std::memset(&value, 0, sizeof value);
        value.name = name.c_str();
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        value.attributes[1] = {"app", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return s;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct SecretFree {
    void operator()(gchar* secret) const { secret_password_free(secret); }
};

// The keyring may ask the desktop to prompt (to make or unlock the default keyring). A prompt that
// nobody can answer (no one at an invisible display) would hold the app's main thread for good: after
// this long the call is cancelled and counts as the Secret Service not answering.
constexpr std::chrono::seconds kKeyringWait{30};

// A cancellable that cancels itself when the wait runs out.
class BoundedWait {
  public:
    BoundedWait()
        : cancellable_(g_cancellable_new()), watch_([this] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, kKeyringWait, [this] { return finished_; }))
                  g_cancellable_cancel(cancellable_);
          }) {}
    ~BoundedWait() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        watch_.join();
        g_object_unref(cancellable_);
    }
    BoundedWait(const BoundedWait&) = delete;
    BoundedWait& operator=(const BoundedWait&) = delete;
    GCancellable* cancellable() const { return cancellable_; }

  private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watch_;
};

std::mutex& namespaceMutex() {
    static std::mutex m;
    return m;
}
std::string& namespaceValue() {
    static std::string value = build_settings::kAppName;
    return value;
}

// Whether the Secret Service was there and answered, only the call itself failed: its item was
// changed or removed by another program meanwhile, or it was refused. Any other error (no session bus,
// nobody owning the service's name, no answer within the wait) means there is no Secret Service to use.
bool keyringAnswered(const GError* error) {
    if (error->domain == G_IO_ERROR) return error->code == G_IO_ERROR_DBUS_ERROR;
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_UNKNOWN_METHOD || error->code == G_DBUS_ERROR_UNKNOWN_OBJECT ||
               error->code == G_DBUS_ERROR_UNKNOWN_INTERFACE;
    return error->domain == SECRET_ERROR;
}

enum class Outcome { Done, Failed, NoService };

// Makes one keyring call within the bounded wait. call(cancellable, &error) answers whether it did
// its work. A call that met the keyring in the middle of another program's change (an item it found
// gone when it reached it) is made once more. A slow one counts as no Secret Service, as kKeyringWait
// says: a prompt nobody answers holds the app once, not at every later call.
template <class Call>
Outcome attempt(const char* what, Call&& call) {
    for (int tries = 1;; ++tries) {
        GError* raw = nullptr;
        bool done = false;
        {
            BoundedWait wait;
            done = call(wait.cancellable(), &raw);
        }
        Error error(raw);
        if (!error && done) return Outcome::Done;
        if (error && !keyringAnswered(error.get())) return Outcome::NoService;
        if (tries == 2) {
            Log::line(std::string("credential store: the keyring failed to ") + what +
                      (error ? std::string(": ") + error->message : std::string()));
            return Outcome::Failed;
        }
    }
}

}  // namespace

CredentialStore& CredentialStore::shared() {
    static CredentialStore store;
    return store;
}

void CredentialStore::setKeyringNamespace(std::string value) {
    std::lock_guard lock(namespaceMutex());
    namespaceValue() = std::move(value);
}

std::string CredentialStore::keyringNamespace() {
    std::lock_guard lock(namespaceMutex());
    return namespaceValue();
}

void CredentialStore::fallBackToMemory() {
    if (memoryOnly_) return;
    memoryOnly_ = true;
    Log::line("credential store: no Secret Service answers; secrets are kept in memory for this run");
}

bool CredentialStore::writePending() {
    const std::string app = keyringNamespace();
    for (auto it = memory_.begin(); it != memory_.end();) {
        const std::string label = std::string(build_settings::kAppName) + " " + it->first;
        const Outcome outcome = attempt("store a secret", [&](GCancellable* cancellable, GError** error) {
            return secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              it->second.c_str(), cancellable, error, "name",
                                              it->first.c_str(), "app", app.c_str(), nullptr) != FALSE;
        });
        if (outcome == Outcome::NoService) return false;
        it = outcome == Outcome::Done ? memory_.erase(it) : std::next(it);
    }
    return true;
}

bool CredentialStore::set(std::string_view name, std::string_view secret) {
    std::lock_guard lock(mutex_);
    // Kept here until the keyring has taken it.
    memory_.insert_or_assign(std::string(name), std::string(secret));
    if (!memoryOnly_ && !writePending()) fallBackToMemory();
    return true;
}

std::optional<std::string> CredentialStore::get(std::string_view name) {
    const std::string key(name);
    std::lock_guard lock(mutex_);
    if (!memoryOnly_ && !writePending()) fallBackToMemory();
    // A secret the keyring has not taken yet is newer than what it holds.
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    if (memoryOnly_) return std::nullopt;
    const std::string app = keyringNamespace();
    std::unique_ptr<gchar, SecretFree> found;
    const Outcome outcome = attempt("look up a secret", [&](GCancellable* cancellable, GError** error) {
        found.reset(secret_password_lookup_sync(&schema(), cancellable, error, "name", key.c_str(), "app",
                                                app.c_str(), nullptr));
        return true;
    });
    if (outcome == Outcome::NoService) fallBackToMemory();
    if (outcome != Outcome::Done || !found) return std::nullopt;
    return std::string(found.get());
}

void CredentialStore::remove(std::string_view name) {
    const std::string key(name);
    std::lock_guard lock(mutex_);
    memory_.erase(key);
    if (memoryOnly_) return;
    const std::string app = keyringNamespace();
    // Clearing an item that is not there is no failure: the call answers false without an error.
    const Outcome outcome = attempt("remove a secret", [&](GCancellable* cancellable, GError** error) {
        secret_password_clear_sync(&schema(), cancellable, error, "name", key.c_str(), "app", app.c_str(),
                                   nullptr);
        return true;
    });
    if (outcome == Outcome::NoService) fallBackToMemory();
}

bool CredentialStore::usesSecretService() const {
    std::lock_guard lock(mutex_);
    return !memoryOnly_;
}

}  // namespace plat
