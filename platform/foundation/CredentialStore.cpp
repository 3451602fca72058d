#include "platform/foundation/CredentialStore.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>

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

}  // namespace

CredentialStore& CredentialStore::shared() {
    static CredentialStore store;
    return store;
}

void CredentialStore::fallBackToMemory() {
    if (memoryOnly_) return;
    memoryOnly_ = true;
    Log::line("credential store: no Secret Service answers; secrets are kept in memory for this run");
}

bool CredentialStore::set(std::string_view name, std::string_view secret) {
    std::string key(name);
    std::string value(secret);
    std::lock_guard lock(mutex_);
    if (!memoryOnly_) {
        std::string label = std::string(build_settings::kAppName) + " " + key;
        GError* raw = nullptr;
        BoundedWait wait;
        gboolean stored = secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     value.c_str(), wait.cancellable(), &raw, "name",
                                                     key.c_str(), "app", build_settings::kAppName, nullptr);
        Error error(raw);
        if (stored && !error) {
            memory_.erase(key);
            return true;
        }
        fallBackToMemory();
    }
    memory_[key] = std::move(value);
    return true;
}

std::optional<std::string> CredentialStore::get(std::string_view name) {
    std::string key(name);
    std::lock_guard lock(mutex_);
    if (!memoryOnly_) {
        GError* raw = nullptr;
        BoundedWait wait;
        std::unique_ptr<gchar, SecretFree> found(
            secret_password_lookup_sync(&schema(), wait.cancellable(), &raw, "name", key.c_str(), "app",
                                        build_settings::kAppName, nullptr));
        Error error(raw);
        if (!error) {
            if (!found) return std::nullopt;
            return std::string(found.get());
        }
        fallBackToMemory();
    }
    auto it = memory_.find(key);
    if (it == memory_.end()) return std::nullopt;
    return it->second;
}

void CredentialStore::remove(std::string_view name) {
    std::string key(name);
    std::lock_guard lock(mutex_);
    memory_.erase(key);
    if (memoryOnly_) return;
    GError* raw = nullptr;
    BoundedWait wait;
    secret_password_clear_sync(&schema(), wait.cancellable(), &raw, "name", key.c_str(), "app",
                               build_settings::kAppName, nullptr);
    Error error(raw);
    if (error) fallBackToMemory();
}

bool CredentialStore::usesSecretService() const {
    std::lock_guard lock(mutex_);
    return !memoryOnly_;
}

}  // namespace plat
