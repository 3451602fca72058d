#pragma once
// Where the app keeps its files: the documents folder (the database copy), the config folder (user
// defaults) and the resource folder (the bundle beside the executable). Each can be overridden, which
// tests do with temporary folders.

#include <filesystem>
#include <optional>

namespace plat {

class Paths {
  public:
    // $XDG_DATA_HOME/<app> (default ~/.local/share/<app>); created on first use, for the user alone.
    static std::filesystem::path documents();
    // $XDG_CONFIG_HOME/<app> (default ~/.config/<app>); created on first use, for the user alone.
    static std::filesystem::path config();
    // The documents folder when it is there already (closed to others as documents() closes it); none
    // when it is not: nothing is made.
    static std::optional<std::filesystem::path> existingDocuments();
    // Closes the documents and config folders to the group and others where they are there already, as
    // documents() and config() do; makes nothing.
    static void closeFoldersToOthers();
    // The folder that holds Bund.bundle: the executable's own folder unless overridden.
    static std::filesystem::path resources();

    static void setDocuments(std::filesystem::path dir);
    static void setConfig(std::filesystem::path dir);
    static void setResources(std::filesystem::path dir);
    // Forgets every override.
    static void reset();
};

}  // namespace plat
