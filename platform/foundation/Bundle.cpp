/*
 * Builds every path from Paths::resources(), so names passed to path() carry the "Bund.bundle/"
 * prefix themselves.
 */
#include "platform/foundation/Bundle.h"

#include <system_error>

#include "BuildSettings.h"
#include "platform/foundation/Paths.h"

namespace plat {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::filesystem::path Bundle::resourcePath() const { return Paths::resources() / "Bund.bundle"; }

std::filesystem::path Bundle::path(std::string_view name) const { return Paths::resources() / name; }

std::optional<std::filesystem::path> Bundle::firstMissing(
    std::initializer_list<std::string_view> names) const {
    // The error_code overloads make an unreadable or absent path count as missing instead of
    // throwing.
    std::error_code ec;
    // The folder is checked first, so a missing bundle is reported as the folder rather than as
    // its first file.
    if (!std::filesystem::is_directory(resourcePath(), ec)) return resourcePath();
    for (std::string_view name : names) {
        if (!std::filesystem::is_regular_file(path(name), ec)) return path(name);
    }
    return std::nullopt;
}

std::optional<std::string> Bundle::info(std::string_view key) const {
    if (key == "CFBundleShortVersionString") return std::string(build_settings::kAppVersion);
    return std::nullopt;
}

}  // namespace plat
