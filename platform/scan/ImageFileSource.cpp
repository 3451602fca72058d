#include "platform/scan/ImageFileSource.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace plat {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

}  // namespace

ImageFileSource::ImageFileSource(const std::filesystem::path& path) : frame_(load(path)) {}

std::optional<GrayFrame> ImageFileSource::load(const std::filesystem::path& path) {
    Surface png(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    const int width = cairo_image_surface_get_width(png.get());
    const int height = cairo_image_surface_get_height(png.get());
    if (width <= 0 || height <= 0) return std::nullopt;

    // Whatever format the file decoded to (grey, palette, with or without alpha), painting it over
    // white paper gives one known pixel layout; a code printed on a transparent background then
    // reads as dark bars on white rather than on black.
    Surface paper(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(paper.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        Context cr(cairo_create(paper.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_set_source_surface(cr.get(), png.get(), 0, 0);
        cairo_paint(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    }
    cairo_surface_flush(paper.get());

    const unsigned char* pixels = cairo_image_surface_get_data(paper.get());
    const int stride = cairo_image_surface_get_stride(paper.get());
    if (pixels == nullptr) return std::nullopt;

    GrayFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // ITU-R BT.601 luma, the weighting a camera's Y plane carries.
            frame.bytes[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
        }
    }
    return frame;
}

}  // namespace plat
