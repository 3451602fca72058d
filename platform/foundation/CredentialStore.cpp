#include "platform/foundation/CredentialStore.h"

// The search for items' paths alone is part of libsecret's API marked as subject to change.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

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
// says: a prompt nobody answers holds the app once, not at every later call. report: a call that still
// fails is logged.
template <class Call>
Outcome attempt(const char* what, bool report, Call&& call) {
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
            if (report) {
                Log::line(std::string("credential store: the keyring failed to ") + what +
                          (error ? std::string(": ") + error->message : std::string()));
            }
            return Outcome::Failed;
        }
    }
}

struct ObjectFree {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Whether the default collection, where the items are written, is locked. A locked collection keeps its
// items from a removal without an error, and the keyring daemon may not even find them by their
// attributes meanwhile: while it is locked, no removal is known to be made.
bool defaultCollectionLocked(GCancellable* cancellable, GError** error) {
    std::unique_ptr<SecretService, ObjectFree> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, error));
    if (!service) return false;
    std::unique_ptr<SecretCollection, ObjectFree> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, error));
    return collection && secret_collection_get_locked(collection.get()) != FALSE;
}

struct TableFree {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct PathsFree {
    void operator()(gchar** paths) const { g_strfreev(paths); }
};
using Paths = std::unique_ptr<gchar*, PathsFree>;

// Whether the keyring holds an item of the attributes, locked or not. It asks for the items' paths
// only: making an item object for each (secret_password_search) leaks in libsecret.
bool itemLeft(GHashTable* attributes, GCancellable* cancellable, GError** error) {
    std::unique_ptr<SecretService, ObjectFree> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, error));
    if (!service) return false;
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    secret_service_search_for_dbus_paths_sync(service.get(), &schema(), attributes, cancellable, &unlocked,
                                              &locked, error);
    const Paths unlockedPaths(unlocked);
    const Paths lockedPaths(locked);
    return (unlocked != nullptr && *unlocked != nullptr) || (locked != nullptr && *locked != nullptr);
}

// The namespaces of the schema's items that the keyring holds, locked or not. Each item's attributes
// are asked of the keyring by its path, without an item object (see itemLeft).
std::set<std::string> namespacesInKeyring(GCancellable* cancellable, GError** error) {
    std::unique_ptr<SecretService, ObjectFree> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, error));
    if (!service) return {};
    const std::unique_ptr<GHashTable, TableFree> any(g_hash_table_new(g_str_hash, g_str_equal));
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    secret_service_search_for_dbus_paths_sync(service.get(), &schema(), any.get(), cancellable, &unlocked,
                                              &locked, error);
    const Paths unlockedPaths(unlocked);
    const Paths lockedPaths(locked);
    if (*error != nullptr) return {};
    GDBusProxy* proxy = G_DBUS_PROXY(service.get());
    std::set<std::string> found;
    for (gchar** paths : {unlocked, locked}) {
        for (gchar** path = paths; path != nullptr && *path != nullptr; ++path) {
            GVariant* reply = g_dbus_connection_call_sync(
                g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), *path,
                "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Attributes"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NONE, -1, cancellable, error);
            if (reply == nullptr) return {};
            GVariant* attributes = nullptr;
            g_variant_get(reply, "(v)", &attributes);
            const char* app = nullptr;
            if (g_variant_lookup(attributes, "app", "&s", &app)) found.insert(app);
            g_variant_unref(attributes);
            g_variant_unref(reply);
        }
    }
    return found;
}

// Removes the item of the name, or every item of the namespace when name is null; done once none is
// left.
Outcome clearItems(const std::string* name, const std::string& app, bool report) {
    const std::unique_ptr<GHashTable, TableFree> attributes(
        name != nullptr
            ? secret_attributes_build(&schema(), "name", name->c_str(), "app", app.c_str(), nullptr)
            : secret_attributes_build(&schema(), "app", app.c_str(), nullptr));
    return attempt("remove a secret", report, [&](GCancellable* cancellable, GError** error) {
        secret_password_clearv_sync(&schema(), attributes.get(), cancellable, error);
        if (*error != nullptr) return false;
        const bool left = itemLeft(attributes.get(), cancellable, error);
        if (*error != nullptr || left) return false;
        const bool locked = defaultCollectionLocked(cancellable, error);
        return *error == nullptr && !locked;
    });
}

Outcome storeItem(const std::string& name, const std::string& secret, const std::string& app, bool report) {
    const std::string label = std::string(build_settings::kAppName) + " " + name;
    return attempt("store a secret", report, [&](GCancellable* cancellable, GError** error) {
        return secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                          cancellable, error, "name", name.c_str(), "app", app.c_str(),
                                          nullptr) != FALSE;
    });
}

// "a", "b": the names, which are no secrets.
std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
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

bool CredentialStore::writePending(bool report) {
    const std::string app = keyringNamespace();
    if (removeAllPending_) {
        const Outcome outcome = clearItems(nullptr, app, report);
        if (outcome == Outcome::NoService) return false;
        // What was asked for after it waits until it is made.
        if (outcome == Outcome::Failed) return true;
        removeAllPending_ = false;
    }
    for (auto it = removals_.begin(); it != removals_.end();) {
        const Outcome outcome = clearItems(&*it, app, report);
        if (outcome == Outcome::NoService) return false;
        it = outcome == Outcome::Done ? removals_.erase(it) : std::next(it);
    }
    for (auto it = memory_.begin(); it != memory_.end();) {
        const Outcome outcome = storeItem(it->first, it->second, app, report);
        if (outcome == Outcome::NoService) return false;
        storedAny_ = storedAny_ || outcome == Outcome::Done;
        it = outcome == Outcome::Done ? memory_.erase(it) : std::next(it);
    }
    return true;
}

void CredentialStore::catchUp() {
    if (!memoryOnly_ && !writePending(true)) fallBackToMemory();
}

bool CredentialStore::set(std::string_view name, std::string_view secret) {
    std::lock_guard lock(mutex_);
    // A newer secret replaces a removal the keyring has not made yet.
    if (auto it = removals_.find(name); it != removals_.end()) removals_.erase(it);
    // Kept here until the keyring has taken it.
    memory_.insert_or_assign(std::string(name), std::string(secret));
    catchUp();
    return true;
}

std::optional<std::string> CredentialStore::get(std::string_view name) {
    const std::string key(name);
    std::lock_guard lock(mutex_);
    catchUp();
    // A secret the keyring has not taken yet is newer than what it holds; one whose removal it has not
    // made yet is gone for the app.
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    if (memoryOnly_ || removeAllPending_ || removals_.contains(key)) return std::nullopt;
    const std::string app = keyringNamespace();
    std::unique_ptr<gchar, SecretFree> found;
    const Outcome outcome = attempt("look up a secret", true, [&](GCancellable* cancellable, GError** error) {
        found.reset(secret_password_lookup_sync(&schema(), cancellable, error, "name", key.c_str(), "app",
                                                app.c_str(), nullptr));
        return true;
    });
    if (outcome == Outcome::NoService) fallBackToMemory();
    if (outcome != Outcome::Done || !found) return std::nullopt;
    return std::string(found.get());
}

void CredentialStore::remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    memory_.erase(std::string(name));
    // Clearing an item that is not there is no failure.
    removals_.emplace(name);
    catchUp();
}

void CredentialStore::removeAll() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    removals_.clear();
    // Where this store wrote nothing, there is nothing of its own to remove: the keyring is not asked.
    if (!storedAny_) return;
    removeAllPending_ = true;
    catchUp();
}

void CredentialStore::removeNamespaces(const std::function<bool(const std::string& space)>& ended) {
    std::lock_guard lock(mutex_);
    if (memoryOnly_) return;
    std::set<std::string> found;
    const Outcome listed = attempt("list its items", true, [&](GCancellable* cancellable, GError** error) {
        found = namespacesInKeyring(cancellable, error);
        return *error == nullptr;
    });
    // Without a Secret Service there is nothing to remove; the store's own calls find that out for
    // themselves and say so where the run's log is kept.
    if (listed != Outcome::Done) return;
    for (const std::string& space : found) {
        if (ended(space) && clearItems(nullptr, space, true) == Outcome::NoService) return;
    }
}

void CredentialStore::settleAtExit() {
    std::lock_guard lock(mutex_);
    if (!removeAllPending_ && removals_.empty() && memory_.empty()) return;
    writePending(false);
    std::vector<std::string> removed(removals_.begin(), removals_.end());
    std::vector<std::string> written;
    for (const auto& entry : memory_) written.push_back(entry.first);
    std::string missed;
    auto add = [&missed](const std::string& part) { missed += (missed.empty() ? "" : "; ") + part; };
    if (removeAllPending_) add("the removal of every item (they stay)");
    if (!removed.empty()) add("the removal of " + quotedList(removed) + " (the keyring keeps it)");
    if (!written.empty()) add("the secret of " + quotedList(written) + " (lost with this run)");
    if (!missed.empty()) Log::line("credential store: at exit the keyring still did not take " + missed);
}

bool CredentialStore::usesSecretService() const {
    std::lock_guard lock(mutex_);
    return !memoryOnly_;
}

}  // namespace plat
