#pragma once
// The protected store for the customer's password: items in the Secret Service's default collection
// (the desktop keyring), under a schema of this app. Where no Secret Service answers (no D-Bus
// session, no keyring daemon, an error), secrets are kept in this process's memory only and are lost
// at exit: never written anywhere in the clear.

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

    // Writes or replaces the item; true once it is kept (in the keyring or, failing that, in memory).
    bool set(std::string_view name, std::string_view secret);
    std::optional<std::string> get(std::string_view name);
    // Removes the item; removing a name that is not there is no failure.
    void remove(std::string_view name);

    // False once the Secret Service has failed to answer; from then on this store works in memory.
    bool usesSecretService() const;

  private:
    void fallBackToMemory();

    mutable std::mutex mutex_;
    bool memoryOnly_ = false;
    std::map<std::string, std::string, std::less<>> memory_;
};

}  // namespace plat
