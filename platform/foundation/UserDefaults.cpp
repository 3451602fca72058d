#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace plat {
namespace {
constexpr char kFileName[] = "user-defaults.json";

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string numberText(double number) {
    char buffer[64];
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
    values_ = nlohmann::json::object();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        Log::line("user defaults file unreadable; starting empty");
    }
}

void UserDefaults::save() {
    std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string temp = loadedFrom_ + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Log::line("user defaults could not be saved");
        return;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), loadedFrom_.c_str()) != 0) {
        ::unlink(temp.c_str());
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
    if (values_.erase(key) > 0) save();
}

}  // namespace plat
