/*
 * Decodes a PNG with cairo only on a path's first request and stores the result under the path's
 * string. The stored value is null when the file is absent or cannot be decoded, and later calls
 * return the stored pointer.
 */
#include "platform/render/ImageCache.h"

#include <cairo.h>

namespace plat {

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

void ImageCache::SurfaceDestroy::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

cairo_surface_t* ImageCache::surface(const std::filesystem::path& path) {
    auto key = path.string();
    if (auto it = surfaces_.find(key); it != surfaces_.end()) return it->second.get();
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> decoded;
    std::error_code ec;
    // The error_code form keeps a failed check from throwing; such a path, like a directory, is
    // stored as missing.
    if (std::filesystem::is_regular_file(path, ec)) {
        decoded.reset(cairo_image_surface_create_from_png(key.c_str()));
        if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) decoded.reset();
    }
    return surfaces_.emplace(std::move(key), std::move(decoded)).first->second.get();
}

}  // namespace plat
