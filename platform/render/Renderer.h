#pragma once
// Draws a view tree with Cairo and Pango into pixels at a scale factor (1 point = scale pixels): each
// view's background, layer (corner radius, border, clipping), its own content (image, text, field, switch,
// page dots, bar), its drawRect() hook, then its subviews, translated by the bounds origin (the scroll
// offset). Over a window's tree it draws the top open alert above a dimmed screen.
//
// The renderer keeps decoded images, text layouts and what the last frame showed; use one per window.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/FrameStats.h"
#include "platform/render/PixelBuffer.h"
#include "platform/ui/Geometry.h"

namespace plat {

class View;
class Window;

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Lays the window's tree out and draws it, then the top open alert. The window's top left lands on
    // the buffer's; the buffer is normally the window's size times scale (anything outside is cut).
    void render(Window& window, PixelBuffer& buffer, double scale);
    // Brings a buffer up to date that holds the frame this renderer last drew into it with
    // renderChanges(): only the pixels of views that changed since (moved, restyled, retitled, added,
    // removed, scrolled, marked with setNeedsDisplay()) are drawn again, each exactly as render()
    // draws it. The first call, or one on another buffer, size or scale, draws everything. Returns the
    // areas drawn; none when nothing changed.
    std::vector<PixelRect> renderChanges(Window& window, PixelBuffer& buffer, double scale);
    // The pixels of the buffer renderChanges() draws into were lost: its next call draws everything.
    void forgetShownFrame();
    // Lays out and draws one view and its subviews with the view's top left at the buffer's; no alerts.
    void renderView(View& view, PixelBuffer& buffer, double scale);
    // A new buffer of the window's size times scale with the window drawn in it.
    PixelBuffer renderWindow(Window& window, double scale);
    // The window drawn into a PNG file; false when the file cannot be written.
    [[nodiscard]] bool renderToPng(Window& window, const std::filesystem::path& path, double scale);

    // What the last frame drew.
    const FrameStats& lastFrame() const;
    // From the next frame on, whether lastFrame() keeps how each text was set and where (off by default:
    // tests that read the screen as drawn turn it on).
    void setRecordsTexts(bool records);

    // The alert button being pressed (drawn darker) from the next frame on; nullopt for none.
    void setPressedAlertButton(std::optional<long> index);
    // Pixels of an image file per point: the bundle's images are drawn at twice their size in points.
    double imageScale() const;
    void setImageScale(double pixelsPerPoint);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
