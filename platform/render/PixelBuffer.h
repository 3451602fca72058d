#pragma once
// A block of 32-bit pixels that a frame is drawn into: premultiplied alpha, each pixel one native-endian
// word 0xAARRGGBB (what Cairo's ARGB32 and SDL's ARGB8888 both mean). It either owns its memory or
// borrows someone else's (a locked window texture) for the time of one frame.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace plat {

// One pixel with straight (not premultiplied) components, 0..255.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class PixelBuffer {
  public:
    // Owned memory, cleared to transparent black.
    PixelBuffer(int width, int height);
    // Borrowed memory: stride is in bytes and must be a multiple of 4; the memory must outlive the buffer.
    PixelBuffer(std::uint8_t* data, int width, int height, int stride);

    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }

    // The pixel at (x, y); transparent black outside the buffer.
    Rgba pixel(int x, int y) const;
    void fill(Rgba colour);

    // Writes the pixels as a PNG file. False when the file cannot be written.
    [[nodiscard]] bool writePng(const std::filesystem::path& path) const;

  private:
    std::vector<std::uint8_t> owned_;
    std::uint8_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace plat
