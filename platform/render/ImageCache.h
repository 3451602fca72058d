#pragma once
// Decoded bundle images for the renderer, read once per file and kept for the renderer's lifetime.
// A file that cannot be read is remembered as missing, so a broken name costs one attempt.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace plat {

class ImageCache {
  public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The decoded PNG, or nullptr when the file is missing or is not a PNG. Owned by the cache.
    cairo_surface_t* surface(const std::filesystem::path& path);

  private:
    struct SurfaceDestroy {
        void operator()(cairo_surface_t* surface) const;
    };
    std::unordered_map<std::string, std::unique_ptr<cairo_surface_t, SurfaceDestroy>> surfaces_;
};

}  // namespace plat
