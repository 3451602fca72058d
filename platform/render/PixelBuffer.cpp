/*
 * Holds ARGB32 pixels in cairo's layout, owned or borrowed, as premultiplied native-endian 32-bit
 * words. fill and pixel convert to and from straight Rgba, and writePng wraps the same memory in a
 * cairo surface to save it.
 */
#include "platform/render/PixelBuffer.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {

PixelBuffer::PixelBuffer(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(0, width))) {
    // Zero bytes are transparent black.
    owned_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
    data_ = owned_.data();
}

// Borrows the caller's memory, which must hold height rows of stride bytes for as long as the
// buffer is used; nothing is allocated.
PixelBuffer::PixelBuffer(std::uint8_t* data, int width, int height, int stride)
    : data_(data), width_(std::max(0, width)), height_(std::max(0, height)), stride_(stride) {}

Rgba PixelBuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !data_) return {};
    std::uint32_t word = 0;
    // memcpy reads the word whatever the address's alignment.
    std::memcpy(&word, data_ + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * 4, 4);
    auto a = static_cast<std::uint8_t>(word >> 24);
    auto unpremultiply = [a](std::uint32_t c) {
        c &= 0xff;
        // Rounds to nearest and caps at 255: alpha 128 with a stored 64 gives (16320 + 64) / 128 =
        // 128.
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {unpremultiply(word >> 16), unpremultiply(word >> 8), unpremultiply(word), a};
}

void PixelBuffer::fill(Rgba c) {
    // Rounds to nearest: 255 at alpha 128 becomes (32640 + 127) / 255 = 128.
    auto premultiply = [&c](std::uint8_t v) { return static_cast<std::uint32_t>((v * c.a + 127) / 255); };
    const std::uint32_t word =
        (std::uint32_t{c.a} << 24) | (premultiply(c.r) << 16) | (premultiply(c.g) << 8) | premultiply(c.b);
    for (int y = 0; y < height_; ++y) {
        auto* row = data_ + static_cast<std::size_t>(y) * stride_;
        for (int x = 0; x < width_; ++x) std::memcpy(row + static_cast<std::size_t>(x) * 4, &word, 4);
    }
}

bool PixelBuffer::writePng(const std::filesystem::path& path) const {
    // An empty or dataless buffer writes no file and reports failure.
    if (!data_ || width_ == 0 || height_ == 0) return false;
    // Cairo only reads the pixels here, whatever the pointer's constness says.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(data_), CAIRO_FORMAT_ARGB32, width_,
                                            height_, stride_),
        &cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace plat
