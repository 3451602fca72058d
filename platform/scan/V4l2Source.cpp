/*
 * Reads frames from a Video4Linux2 capture node and turns each one into an 8-bit grey frame.
 * openFirst() lists the videoN nodes in a folder in numeric order and returns the first that
 * open() can configure. configure() negotiates YUYV or grey at the wanted size, then chooses
 * memory-mapped streaming or, failing that, plain read(). next() dispatches on streaming_, and
 * both paths hand the raw bytes to luma(), which keeps one luminance byte per pixel. The
 * destructor undoes the setup in reverse: it stops streaming, frees the buffers and closes the
 * descriptor.
 */
#include "platform/scan/V4l2Source.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/foundation/Log.h"

namespace plat {
namespace {

constexpr int kWantedWidth = 640;
constexpr int kWantedHeight = 480;
constexpr unsigned kBufferCount = 4;

// A request that a signal interrupted is retried, so EINTR never reaches callers as a failure.
int xioctl(int fd, unsigned long request, void* arg) {
    int result;
    do {
        result = ::ioctl(fd, request, arg);
    } while (result == -1 && errno == EINTR);
    return result;
}

// YUYV takes two bytes per pixel, one Y each plus a shared U or V; grey takes one.
int bytesPerPixel(V4l2Source::Layout layout) { return layout == V4l2Source::Layout::Yuyv ? 2 : 1; }

// "video12" -> 12; anything else is not a capture node name.
std::optional<int> videoNumber(const std::string& name) {
    static constexpr std::string_view kPrefix = "video";
    // "video" with nothing after it fails the length test, and "video1a" fails later because
    // from_chars must consume every character.
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    int number = 0;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end != last) return std::nullopt;
    return number;
}

}  // namespace

std::unique_ptr<V4l2Source> V4l2Source::open(const std::filesystem::path& device) {
    // Non-blocking, so a poll from the main loop never waits for the camera.
    const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The source owns fd from here on, so returning nullptr after a failed configure closes it
    // through the destructor.
    std::unique_ptr<V4l2Source> source(new V4l2Source(fd));
    if (!source->configure()) return nullptr;
    Log::line("camera: capturing from " + device.string());
    return source;
}

std::unique_ptr<V4l2Source> V4l2Source::openFirst(const std::filesystem::path& devFolder) {
    std::vector<std::pair<int, std::filesystem::path>> nodes;
    std::error_code ec;
    // A folder that cannot be listed, or an error partway through, ends the listing with whatever
    // was found so far.
    for (std::filesystem::directory_iterator it(devFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto number = videoNumber(it->path().filename().string()))
            nodes.emplace_back(*number, it->path());
    }
    // Pairs sort by number first, so video2 is tried before video10, which a sort by name would
    // put ahead of it.
    std::sort(nodes.begin(), nodes.end());
    for (const auto& node : nodes) {
        if (auto source = open(node.second)) return source;
    }
    return nullptr;
}

V4l2Source::~V4l2Source() {
    // Streaming is stopped before the buffers are released, because the driver will not free its
    // buffers while the stream is on.
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
    if (!mappings_.empty()) releaseBuffers();
    ::close(fd_);
}

bool V4l2Source::configure() {
    v4l2_capability caps{};
    if (xioctl(fd_, VIDIOC_QUERYCAP, &caps) == -1) return false;
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone rather than the
    // whole device.
    const std::uint32_t deviceCaps =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    if ((deviceCaps & V4L2_CAP_VIDEO_CAPTURE) == 0) return false;

    bool haveFormat = false;
    v4l2_format format{};
    // YUYV is tried first and grey second; the first layout the driver keeps wins.
    for (Layout layout : {Layout::Yuyv, Layout::Grey}) {
        const std::uint32_t fourcc = layout == Layout::Yuyv ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_GREY;
        format = v4l2_format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = kWantedWidth;
        format.fmt.pix.height = kWantedHeight;
        format.fmt.pix.pixelformat = fourcc;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        // The driver may answer with another size or layout than asked; only the layout must match.
        if (xioctl(fd_, VIDIOC_S_FMT, &format) == 0 && format.fmt.pix.pixelformat == fourcc) {
            layout_ = layout;
            haveFormat = true;
            break;
        }
    }
    if (!haveFormat || format.fmt.pix.width == 0 || format.fmt.pix.height == 0) return false;

    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    // A missing or too short line length from the driver becomes the packed width. For example,
    // 640 pixels of YUYV give 1280 bytes per line and an image of at least 1280 * 480 = 614400
    // bytes.
    const int packed = width_ * bytesPerPixel(layout_);
    bytesPerLine_ = std::max(static_cast<int>(format.fmt.pix.bytesperline), packed);
    imageSize_ = std::max<std::size_t>(format.fmt.pix.sizeimage, static_cast<std::size_t>(bytesPerLine_) *
                                                                     static_cast<std::size_t>(height_));

    if ((deviceCaps & V4L2_CAP_STREAMING) != 0) {
        if (startStreaming()) return true;
        releaseBuffers();  // a device that refuses buffers may still offer read()
    }
    if ((deviceCaps & V4L2_CAP_READWRITE) != 0) {
        readBuffer_.resize(imageSize_);
        return true;
    }
    return false;
}

bool V4l2Source::startStreaming() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver may grant fewer buffers than were asked for; a count of zero counts as failure.
    if (xioctl(fd_, VIDIOC_REQBUFS, &request) == -1 || request.count == 0) return false;

    for (unsigned index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (xioctl(fd_, VIDIOC_QUERYBUF, &buffer) == -1) return false;
        void* start =
            ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        // Each buffer is mapped, recorded and queued in turn; on a failure the mappings made so
        // far stay in mappings_ for configure() to release.
        if (start == MAP_FAILED) return false;
        mappings_.push_back(Mapping{start, buffer.length});
        if (xioctl(fd_, VIDIOC_QBUF, &buffer) == -1) return false;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_, VIDIOC_STREAMON, &type) == -1) return false;
    streaming_ = true;
    return true;
}

void V4l2Source::releaseBuffers() {
    for (const Mapping& mapping : mappings_) {
        if (mapping.start != nullptr) ::munmap(mapping.start, mapping.length);
    }
    mappings_.clear();
    // A request for zero buffers makes the driver free its own, after every mapping has been
    // removed.
    v4l2_requestbuffers none{};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    xioctl(fd_, VIDIOC_REQBUFS, &none);
}

std::optional<GrayFrame> V4l2Source::next() { return streaming_ ? nextStreamed() : nextRead(); }

std::optional<GrayFrame> V4l2Source::nextStreamed() {
    // Frames queue up between polls; take them all and keep only the newest, so the picture decoded
    // is what the camera sees now.
    std::optional<v4l2_buffer> newest;
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_, VIDIOC_DQBUF, &buffer) == -1) break;  // EAGAIN: nothing more has arrived
        // Every newer buffer sends the one kept before it back to the driver, so the driver does
        // not run short of buffers while frames wait here.
        if (newest) xioctl(fd_, VIDIOC_QBUF, &*newest);
        // A buffer marked as an error goes straight back to the driver. The earlier newest was
        // already requeued above, so newest is cleared rather than kept.
        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0) {
            xioctl(fd_, VIDIOC_QBUF, &buffer);
            newest.reset();
            continue;
        }
        newest = buffer;
    }
    if (!newest || newest->index >= mappings_.size()) return std::nullopt;
    const Mapping& mapping = mappings_[newest->index];
    // bytesused is capped at the mapping's length, so luma never reads past the mapping.
    const std::size_t used = std::min<std::size_t>(newest->bytesused, mapping.length);
    auto frame =
        luma(static_cast<const std::uint8_t*>(mapping.start), used, width_, height_, bytesPerLine_, layout_);
    // luma copies the pixels, so the buffer can go back to the driver once it returns.
    xioctl(fd_, VIDIOC_QBUF, &*newest);
    return frame;
}

std::optional<GrayFrame> V4l2Source::nextRead() {
    // The descriptor is non-blocking, so when no frame is ready the read gives -1, and the reader
    // tries again at the next poll.
    const ssize_t got = ::read(fd_, readBuffer_.data(), readBuffer_.size());
    if (got <= 0) return std::nullopt;
    return luma(readBuffer_.data(), static_cast<std::size_t>(got), width_, height_, bytesPerLine_, layout_);
}

std::optional<GrayFrame> V4l2Source::luma(const std::uint8_t* data, std::size_t size, int width, int height,
                                          int bytesPerLine, Layout layout) {
    if (data == nullptr || width <= 0 || height <= 0) return std::nullopt;
    const int step = bytesPerPixel(layout);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * step;
    // A line length shorter than the packed row width is raised to that width.
    const std::size_t stride = std::max(static_cast<std::size_t>(std::max(bytesPerLine, 0)), rowBytes);
    // The last row needs only its own bytes, not a full stride. For example, 640 x 480 YUYV with a
    // 1280-byte stride needs 1280 * 479 + 1280 = 614400 bytes.
    if (size < stride * static_cast<std::size_t>(height - 1) + rowBytes) return std::nullopt;

    GrayFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + stride * static_cast<std::size_t>(y);
        std::uint8_t* out = frame.bytes.data() + static_cast<std::size_t>(width) * y;
        // YUYV packs Y0 U Y1 V: luminance sits in every other byte.
        for (int x = 0; x < width; ++x) out[x] = row[static_cast<std::size_t>(x) * step];
    }
    return frame;
}

}  // namespace plat
