/*
 * Builds images from a resource name resolved against Paths::resources(), or from a file path, and
 * keeps both the name and the resolved path. The pixel size is read once from the PNG header and
 * cached in size_. Drawing goes to whichever drawing context is current.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/ui/DrawContext.h"

namespace plat {

Image::Image(std::string name, std::filesystem::path path) : name_(std::move(name)), path_(std::move(path)) {}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    std::filesystem::path path = Paths::resources() / name;
    std::error_code ec;
    // When an extensionless name has no file, the same path with ".png" appended is tried, and the
    // first path is kept if neither exists. For example "icons/rs" becomes "icons/rs.png" when
    // that file exists.
    if (!std::filesystem::exists(path, ec) && path.extension().empty()) {
        auto withPng = path;
        withPng += ".png";
        if (std::filesystem::exists(withPng, ec)) path = withPng;
    }
    return std::make_shared<Image>(name, path);
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    return std::make_shared<Image>(path.string(), path);
}

bool Image::exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec);
}

Size Image::size() const {
    if (size_) return *size_;
    // The empty size is cached before reading, so a missing or non-PNG file is not reopened on
    // later calls, and each early return gives (0, 0).
    size_ = Size{};
    // A PNG starts with its 8-byte signature and the IHDR chunk: width and height big-endian at 16.
    std::ifstream in(path_, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return *size_;
    static constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature.begin(), signature.end(), head.begin())) return *size_;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    size_ = Size{static_cast<double>(be32(16)), static_cast<double>(be32(20))};
    return *size_;
}

void Image::drawInRect(const Rect& rect) const {
    if (auto* context = DrawContext::current()) context->drawImage(*this, rect);
}

}  // namespace plat
