#pragma once
// An image resource named by its path inside the resource folder (for example
// "Bund.bundle/images/rs.png"). The pixel size is read lazily from the PNG header; pixels are read only
// by the renderer. Tests read the name back to see what a view shows.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace plat {

class Image {
  public:
    // An image for the resource name. The name is kept even when no such file exists (the view then
    // draws nothing), so a missing file never changes screen logic. An empty name gives nullptr.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    // An image from an absolute file path.
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    // Where the file is (resource folder + name); the name as given for absolute files.
    const std::filesystem::path& path() const { return path_; }
    bool exists() const;
    // Pixel size from the PNG header; (0, 0) when the file is missing or is not a PNG.
    Size size() const;

    // Draws the image scaled to fill rect into the current drawing context; nothing headless.
    void drawInRect(const Rect& rect) const;

    explicit Image(std::string name, std::filesystem::path path);

  private:
    std::string name_;
    std::filesystem::path path_;
    mutable std::optional<Size> size_;
};

}  // namespace plat
