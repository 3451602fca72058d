#pragma once
// A still picture in place of a camera: a PNG file read once, handed out as the same frame on every
// call. Used where the machine has no camera, and by tests and the automation driver.

#include <filesystem>
#include <optional>

#include "platform/scan/FrameSource.h"

namespace plat {

class ImageFileSource final : public FrameSource {
  public:
    explicit ImageFileSource(const std::filesystem::path& path);

    // The picture as grey levels, transparent parts read as white paper; nothing when the file is
    // missing or is not a readable PNG.
    static std::optional<GrayFrame> load(const std::filesystem::path& path);

    bool isOpen() const { return frame_.has_value(); }
    std::optional<GrayFrame> next() override { return frame_; }

  private:
    std::optional<GrayFrame> frame_;
};

}  // namespace plat
