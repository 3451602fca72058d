#pragma once
// A Video4Linux camera (/dev/videoN) as a frame source: it captures YUYV or GREY pictures and hands
// out their luminance. Opening fails cleanly (nullptr) on a machine without a usable camera, so the
// reader can fall back to an image file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/scan/FrameSource.h"

namespace plat {

class V4l2Source final : public FrameSource {
  public:
    enum class Layout { Yuyv, Grey };

    // The device at that path, capturing; nullptr when it is missing, busy, not a capture device, or
    // offers neither layout.
    static std::unique_ptr<V4l2Source> open(const std::filesystem::path& device);
    // The lowest-numbered videoN in the folder that opens as above.
    static std::unique_ptr<V4l2Source> openFirst(const std::filesystem::path& devFolder = "/dev");

    ~V4l2Source() override;
    V4l2Source(const V4l2Source&) = delete;
    V4l2Source& operator=(const V4l2Source&) = delete;

    // The newest captured picture; nothing when no new one has arrived since the last call.
    std::optional<GrayFrame> next() override;

    // The Y plane of one captured buffer; nothing when the buffer is shorter than its format says
    // (drivers may hand over a truncated buffer).
    static std::optional<GrayFrame> luma(const std::uint8_t* data, std::size_t size, int width, int height,
                                         int bytesPerLine, Layout layout);

  private:
    struct Mapping {
        void* start = nullptr;
        std::size_t length = 0;
    };

    explicit V4l2Source(int fd) : fd_(fd) {}
    bool configure();
    bool startStreaming();
    void releaseBuffers();
    std::optional<GrayFrame> nextStreamed();
    std::optional<GrayFrame> nextRead();

    int fd_;
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    std::size_t imageSize_ = 0;
    Layout layout_ = Layout::Yuyv;
    bool streaming_ = false;
    std::vector<Mapping> mappings_;
    std::vector<std::uint8_t> readBuffer_;
};

}  // namespace plat
