#pragma once
// The app's user defaults: small values under text keys, kept in "user-defaults.json" in the config
// folder. Every change is written at once, atomically (temporary file + rename), readable by the owner
// only. The file is read again whenever the config folder changes, so tests can point it elsewhere.

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

namespace plat {

class UserDefaults {
  public:
    using Value = std::variant<std::string, double, bool>;

    static UserDefaults& standard();

    std::optional<Value> object(const std::string& key);
    // The text under key; a number or a flag as its text; "" when nothing is stored.
    std::string string(const std::string& key);
    void set(const std::string& key, Value value);
    void remove(const std::string& key);

  private:
    void loadIfMoved();
    void save();

    std::mutex mutex_;
    std::string loadedFrom_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace plat
