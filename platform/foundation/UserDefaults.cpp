#include "platform/foundation/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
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
// Writes the text, for the owner alone and flushed to the disk, into a file of the folder under a name
// of its own; that name, empty on failure. The file is written without a name and named only when
// written: a run stopped on the way leaves nothing (where the file system has no unnamed files, a
// named one is written in place).
std::string writeBeside(const std::string& target, const std::string& text) {
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (unnamed >= 0) {
        bool ok =
            ::fchmod(unnamed, S_IRUSR | S_IWUSR) == 0 && writeAll(unnamed, text) && ::fsync(unnamed) == 0;
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        std::string name;
        for (int n = 0; ok && name.empty() && n < 100; ++n) {
            const std::string candidate = target + "." + std::to_string(::getpid()) + "-" + std::to_string(n);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name = candidate;
            } else {
                ok = errno == EEXIST;
            }
        }
        ::close(unnamed);
        // Without /proc the file cannot be named: the named way below.
        if (!name.empty()) return name;
    } else if (errno != EOPNOTSUPP && errno != EISDIR) {
        return {};
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return {};
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) return temp;
    ::unlink(temp.c_str());
    return {};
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
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string temp = writeBeside(loadedFrom_, text);
    if (temp.empty() || std::rename(temp.c_str(), loadedFrom_.c_str()) != 0) {
        if (!temp.empty()) ::unlink(temp.c_str());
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
