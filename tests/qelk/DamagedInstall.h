#pragma once
// The app binary installed in a scratch folder of its own with a copy of its resources, so that a test
// can damage them: delete a screen's or a row's interface file, or take an outlet out of it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "tests/support/AppProcess.h"

namespace qelktest {

// A folder beside the binaries (so the binary can be hard-linked into it), removed at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::path(QELK_BIN_DIR).parent_path() / "qelk-exit-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A folder "bin" in dir holding the app binary (a hard link) and nothing else: the test puts resources
// beside it.
inline std::filesystem::path appFolderIn(const ScratchDir& dir) {
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_hard_link(testsupport::qelkBinary(), bin / "qelk");
    return bin;
}

// Removes the outlet member named outlet wherever it stands in an interface file's tree.
inline void removeOutlet(nlohmann::json& node, const std::string& outlet) {
    if (node.is_object()) {
        if (auto it = node.find("outlet"); it != node.end() && *it == outlet) node.erase(it);
        for (auto& [key, value] : node.items()) removeOutlet(value, outlet);
    } else if (node.is_array()) {
        for (auto& value : node) removeOutlet(value, outlet);
    }
}

// The app folder in dir with the whole bundle beside it, the interface file named file damaged: deleted
// when outlet is nullptr, else without that outlet. The damaged file's path; empty when the outlet was
// not in the file.
inline std::filesystem::path installWithDamagedInterfaceFile(const ScratchDir& dir, const std::string& file,
                                                             const char* outlet) {
    const std::filesystem::path bin = appFolderIn(dir);
    std::filesystem::copy(std::filesystem::path(QELK_BIN_DIR) / "Bund.bundle", bin / "Bund.bundle",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path path = bin / "Bund.bundle/nibs" / (file + ".json");
    if (outlet == nullptr) {
        std::filesystem::remove(path);
        return path;
    }
    nlohmann::json tree = nlohmann::json::parse(std::ifstream(path));
    const std::string before = tree.dump();
    removeOutlet(tree, outlet);
    if (tree.dump() == before) return {};
    std::ofstream(path, std::ios::trunc) << tree.dump(2);
    return path;
}

// The one line the app ends with when an interface file is damaged.
inline std::string damagedInterfaceFileLine(const std::string& error) {
    return "qelk: cannot go on: " + error + " (the app's resources are damaged)";
}

// An environment entry that keeps LeakSanitizer's summary of the leaks it was told to ignore (the
// font library's) off standard error in the sanitized build: it is no line of the app's. The caller's
// own LeakSanitizer options stay.
inline std::string withoutSuppressionSummary() {
    const char* own = std::getenv("LSAN_OPTIONS");
    return std::string("LSAN_OPTIONS=") + (own != nullptr && *own != '\0' ? std::string(own) + ":" : "") +
           "print_suppressions=0";
}

}  // namespace qelktest
