#include "platform/foundation/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include "BuildSettings.h"

namespace fs = std::filesystem;

namespace plat {
namespace {
struct Overrides {
    std::mutex mutex;
    std::optional<fs::path> documents, config, resources;
};
Overrides& overrides() {
    static Overrides o;
    return o;
}

fs::path xdgDir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    fs::path base;
    if (value != nullptr && *value == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / fallback;
    }
    return base / build_settings::kAppName;
}

// The app's own folder is for the user alone: it holds the customer's addresses, orders and login. It
// is made with mode 0700, and one that is already there (an earlier version made it 0755) loses the
// group's and others' access. The parents made on the way keep the usual permissions.
// Whether dir is there; a folder there is closed to the group and others.
bool closeIfThere(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0) ::chmod(dir.c_str(), st.st_mode & 0700);
    return true;
}

fs::path ensure(fs::path dir) {
    if (closeIfThere(dir)) return dir;
    std::error_code ec;
    fs::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path();
}
}  // namespace

fs::path Paths::documents() {
    std::lock_guard lock(overrides().mutex);
    return ensure(overrides().documents.value_or(xdgDir("XDG_DATA_HOME", ".local/share")));
}

fs::path Paths::config() {
    std::lock_guard lock(overrides().mutex);
    return ensure(overrides().config.value_or(xdgDir("XDG_CONFIG_HOME", ".config")));
}

std::optional<fs::path> Paths::existingDocuments() {
    std::lock_guard lock(overrides().mutex);
    fs::path dir = overrides().documents.value_or(xdgDir("XDG_DATA_HOME", ".local/share"));
    std::error_code ec;
    if (!closeIfThere(dir) || !fs::is_directory(dir, ec)) return std::nullopt;
    return dir;
}

void Paths::closeFoldersToOthers() {
    std::lock_guard lock(overrides().mutex);
    closeIfThere(overrides().documents.value_or(xdgDir("XDG_DATA_HOME", ".local/share")));
    closeIfThere(overrides().config.value_or(xdgDir("XDG_CONFIG_HOME", ".config")));
}

fs::path Paths::resources() {
    std::lock_guard lock(overrides().mutex);
    return overrides().resources.value_or(executableDir());
}

void Paths::setDocuments(fs::path dir) {
    std::lock_guard lock(overrides().mutex);
    overrides().documents = std::move(dir);
}
void Paths::setConfig(fs::path dir) {
    std::lock_guard lock(overrides().mutex);
    overrides().config = std::move(dir);
}
void Paths::setResources(fs::path dir) {
    std::lock_guard lock(overrides().mutex);
    overrides().resources = std::move(dir);
}
void Paths::reset() {
    std::lock_guard lock(overrides().mutex);
    overrides().documents.reset();
    overrides().config.reset();
    overrides().resources.reset();
}

}  // namespace plat
