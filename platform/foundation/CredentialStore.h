#pragma once
// The protected store for the customer's password: items in the Secret Service's default collection
// (the desktop keyring), under a schema of this app. Where no Secret Service answers (no D-Bus
// session, no keyring daemon), secrets are kept in this process's memory only and are lost at exit:
// never written anywhere in the clear; a keyring too slow to answer counts as none. A keyring that is
// there but fails one call (an item changed by another program meanwhile) is tried again: a secret it
// did not take is kept in memory meanwhile and written to it at the next call that reaches it.

#include <map>
#include <mutex>
#include <optional>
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

    // False once no Secret Service could be reached; from then on this store works in memory.
    bool usesSecretService() const;

  private:
    void fallBackToMemory();
    // Writes the secrets the keyring missed; false when no Secret Service answers any more.
    bool writePending();

    mutable std::mutex mutex_;
    bool memoryOnly_ = false;
    // With the Secret Service: the secrets it has not taken yet (newer than what it holds).
    std::map<std::string, std::string, std::less<>> memory_;
};

}  // namespace plat
