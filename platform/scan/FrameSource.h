#pragma once
// Where the bar-code reader gets its pictures: a camera, or an image file standing in for one.

#include <optional>

#include "platform/scan/GrayFrame.h"

namespace plat {

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The latest picture, or nothing when none is ready (no new camera frame yet, or a source that
    // could not be opened). Never blocks for long: the reader polls it from the main run loop.
    virtual std::optional<GrayFrame> next() = 0;
};

}  // namespace plat
