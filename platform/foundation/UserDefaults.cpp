/*
 * Keeps the defaults as one JSON object in memory, reloaded by loadIfMoved whenever the config
 * path differs from the one last read and rewritten whole by save after each change. Each public
 * member locks mutex_ and calls loadIfMoved first, except string, which goes through object for
 * both.
 */
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UnnamedFile.h"

namespace plat {
namespace {
constexpr char kFileName[] = "user-defaults.json";

std::string numberText(double number) {
    char buffer[64];
    // %.15g drops needless digits: 3.0 gives "3", 0.1 gives "0.1", 1e20 gives "1e+20".
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return buffer;
}
}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::loadIfMoved() {
    std::string path = (Paths::config() / kFileName).string();
    if (path == loadedFrom_) return;
    loadedFrom_ = path;
    // Cleared first, so a missing or unreadable file leaves the defaults empty rather than those
    // of the previous folder.
    values_ = nlohmann::json::object();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    // A parse error yields a discarded value, and valid JSON that is not an object, such as an
    // array, is refused too.
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        Log::line("user defaults file unreadable; starting empty");
    }
}

void UserDefaults::save() {
    // Indented by two; text that is not valid UTF-8 is written with U+FFFD in its place instead of
    // dump throwing.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // Written whole, flushed, then put in place of the file in one step: a run stopped in the middle of
    // a save leaves the file as it was and nothing beside it.
    UnnamedFile file(loadedFrom_);
    if (!file.write(text) || !file.sync() || !file.replace(loadedFrom_)) {
        Log::line("user defaults could not be saved");
    }
}

std::optional<UserDefaults::Value> UserDefaults::object(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfMoved();
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    if (found->is_string()) return Value(found->get<std::string>());
    if (found->is_boolean()) return Value(found->get<bool>());
    // Any number comes back as a double; null, arrays and objects read as absent.
    if (found->is_number()) return Value(found->get<double>());
    return std::nullopt;
}

std::string UserDefaults::string(const std::string& key) {
    auto value = object(key);
    if (!value) return "";
    if (auto* text = std::get_if<std::string>(&*value)) return *text;
    if (auto* number = std::get_if<double>(&*value)) return numberText(*number);
    return std::get<bool>(*value) ? "1" : "0";
}

void UserDefaults::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    loadIfMoved();
    std::visit([&](auto&& v) { values_[key] = v; }, value);
    save();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfMoved();
    // Saves only when the key was there, so removing an absent key leaves the file untouched.
    if (values_.erase(key) > 0) save();
}

}  // namespace plat
