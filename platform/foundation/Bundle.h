#pragma once
// The app's resources: the "Bund.bundle" folder beside the executable (Paths::resources()), and the
// values of the app's information file.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class Bundle {
  public:
    static Bundle& main();

    // The "Bund.bundle" folder itself.
    std::filesystem::path resourcePath() const;
    // A resource named as the app names it, relative to the folder that holds the bundle
    // ("Bund.bundle/images/gga.png").
    std::filesystem::path path(std::string_view name) const;
    // What the app cannot start without: the bundle folder when it is not there, else the first of the
    // named resources (named as path() names them) that is not a file; none when all are there.
    std::optional<std::filesystem::path> firstMissing(std::initializer_list<std::string_view> names) const;
    // "CFBundleShortVersionString": the installed version (a build setting). Other keys are absent.
    std::optional<std::string> info(std::string_view key) const;

  private:
    Bundle() = default;
};

}  // namespace plat
