#pragma once
// The protected store for the customer's password: items in the Secret Service's default collection
// (the desktop keyring), under a schema of this app. Where no Secret Service answers (no D-Bus
// session, no keyring daemon), secrets are kept in this process's memory only: never written anywhere
// in the clear; a keyring too slow to answer counts as none. A keyring that is there but fails one call
// (an item changed by another program meanwhile, a locked collection) is tried again: a secret it did
// not take is kept in memory meanwhile, and a removal it did not make is remembered, so that the store
// never gives back a secret the app removed; both are done at the next call that reaches the keyring,
// and tried once more when the app ends (settleAtExit).

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace plat {

class CredentialStore {
  public:
    static CredentialStore& shared();

    // A further view of the same keyring with a memory fallback of its own (tests use one to see what
    // really reached the keyring).
    CredentialStore() = default;

    // Items are kept under this value of the schema's "app" attribute: the app's name unless set. Test
    // programs give each process one of its own, so that programs running at once never share an item.
    static void setKeyringNamespace(std::string value);
    static std::string keyringNamespace();

    // Writes or replaces the item; true once it is kept (in the keyring or, failing that, in memory).
    bool set(std::string_view name, std::string_view secret);
    std::optional<std::string> get(std::string_view name);
    // Removes the item; removing a name that is not there is no failure.
    void remove(std::string_view name);
    // Removes every item under this store's namespace, whatever its name (a namespace of a run's own, at
    // its end). A store that never wrote to the keyring leaves it alone.
    void removeAll();

    // Removes the items of the namespaces that ended picks out among those the keyring holds (the
    // namespace of a driven session stopped before its end, whose items nothing else would remove).
    // What cannot be removed is logged and left.
    void removeNamespaces(const std::function<bool(const std::string& space)>& ended);

    // At the app's ordered exit: the writes and removals the keyring has not taken are tried once more,
    // also when the store went on in memory because no Secret Service answered (a keyring that still
    // does not answer holds the exit for one bounded wait). What still fails is said in one log line;
    // the secrets it held are lost with the process.
    void settleAtExit();

    // False once no Secret Service could be reached; from then on this store works in memory.
    bool usesSecretService() const;

  private:
    void fallBackToMemory();
    // Makes the removals, then the writes, that the keyring missed, in the order the app asked for
    // them; false when no Secret Service answers. report: a failed call is logged.
    bool writePending(bool report);
    // Makes what is pending unless the store works in memory.
    void catchUp();

    mutable std::mutex mutex_;
    bool memoryOnly_ = false;
    // The secrets the keyring has not taken yet (newer than what it holds).
    std::map<std::string, std::string, std::less<>> memory_;
    // The names whose items the keyring has not removed yet; a later set() of the name replaces the
    // removal.
    std::set<std::string, std::less<>> removals_;
    // removeAll() not made yet: it comes before every pending removal and write.
    bool removeAllPending_ = false;
    // Whether the keyring has taken a secret from this store.
    bool storedAny_ = false;
};

}  // namespace plat
