#include "platform/foundation/Bundle.h"

#include "BuildSettings.h"
#include "platform/foundation/Paths.h"

namespace plat {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::filesystem::path Bundle::resourcePath() const { return Paths::resources() / "Bund.bundle"; }

std::filesystem::path Bundle::path(std::string_view name) const { return Paths::resources() / name; }

std::optional<std::string> Bundle::info(std::string_view key) const {
    if (key == "CFBundleShortVersionString") return std::string(build_settings::kAppVersion);
    return std::nullopt;
}

}  // namespace plat
