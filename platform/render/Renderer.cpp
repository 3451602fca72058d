/*
 * Draws a window's view tree into a PixelBuffer with Cairo, either whole (render, renderView) or,
 * in renderChanges(), only the pixel areas whose views differ from the last frame. collect() walks
 * the tree without drawing and gives each view a look hash, a placed frame and a clip.
 * changedAreas() compares these with the state kept in Impl::shown and turns the differences into
 * merged pixel rectangles. drawFrame() then repaints only those rectangles. While it draws,
 * drawTree() records in `recording` what each view actually painted, so that the next comparison
 * also clears paint that stood outside a view's frame. Impl carries per-frame state (origin, clip,
 * covered, drawing), which drawTree() saves and restores around each view.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/render/AlertLayout.h"
#include "platform/render/ImageCache.h"
#include "platform/render/TextPainter.h"
#include "platform/render/ViewLook.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

// The system's colours where a view leaves them to the system.
constexpr Color kTint = Color::rgb255(0, 122, 255);
constexpr Color kPlaceholder = Color::white(0.7);
constexpr Color kSeparator = Color::rgb255(200, 199, 204);
constexpr Color kSelectedRow = Color::white(0.85);
constexpr Color kSwitchOn = Color::rgb255(76, 217, 100);
constexpr Color kSwitchOff = Color::rgb255(229, 229, 229);
constexpr Color kChevron = Color::rgb255(199, 199, 204);
constexpr Color kFieldBorder = Color::white(0.75);
constexpr Color kBarDefault = Color::white(0.97);
constexpr Color kAlertBox = Color::white(0.97);
constexpr Color kAlertLine = Color::white(0.8);
constexpr Color kAlertPressed = Color::white(0.88);
constexpr Color kDimming = Color{0, 0, 0, 0.4};

void setColour(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), c.a()); }

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    // The radius can be at most half the shorter side; a 40×20 rectangle asked for radius 15 gets
    // 10, which makes its ends full half circles.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    constexpr double kQuarter = M_PI / 2;
    // The four arcs run clockwise from the top-right corner, and Cairo joins each arc to the one
    // before with a straight edge. The new sub-path keeps the shape from joining a path already
    // open on cr.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -kQuarter, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, kQuarter);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void fillShape(cairo_t* cr, const Rect& r, const Color& c, double radius = 0) {
    // Fully transparent colours and empty rectangles draw nothing and leave the path untouched.
    if (c.a() <= 0 || r.isEmpty()) return;
    setColour(cr, c);
    roundedRect(cr, r, radius);
    cairo_fill(cr);
}

// The rectangle an image of the given size takes in r under a content mode.
Rect placeImage(Size image, const Rect& r, ContentMode mode) {
    // Example: a 20×10 image in a 100×40 rectangle has sx = 5 and sy = 4. AspectFit takes 4 and
    // gives 80×40 at x = 10. AspectFill takes 5 and gives 100×50 at y = −5, standing out of r.
    double w = image.width, h = image.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return r;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = r.width() / w, sy = r.height() / h;
            const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            w *= s;
            h *= s;
            return {r.midX() - w / 2, r.midY() - h / 2, w, h};
        }
        default:
            break;
    }
    // Every other mode keeps the image's own size. It is centred first, and then each named edge
    // pins it to that side of r, so TopLeft sets both x and y.
    double x = r.midX() - w / 2, y = r.midY() - h / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft)
        x = r.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) {
        x = r.maxX() - w;
    }
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight)
        y = r.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) {
        y = r.maxY() - h;
    }
    return {x, y, w, h};
}

// How drawImage() alters an image for a button: Pressed darkens its opaque parts, and Disabled
// paints it at half alpha.
enum class ImageLook { Plain, Pressed, Disabled };

Rect intersection(const Rect& a, const Rect& b) {
    // Rectangles that only touch, or don't meet at all, give an empty Rect.
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unionOf(const Rect& a, const Rect& b) {
    // An empty side adds nothing, so a union that starts from an empty Rect becomes the first real
    // rectangle.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    const double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    // Folds one value into a running hash. The previous hash goes into the step, so the same
    // values in another order give a different result.
    return (hash ^ (value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2))) * 1099511628211ull;
}

std::uint64_t mix(std::uint64_t hash, double value) {
    // The double's bit pattern is hashed, so any change in the value, even in its last bit,
    // changes the hash.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return mix(hash, bits);
}

std::uint64_t mix(std::uint64_t hash, const std::string& text) {
    return mix(hash, std::hash<std::string>{}(text));
}

// Where a frame starts: nothing is clipped yet.
const Rect kEverywhere{-1e9, -1e9, 2e9, 2e9};

// Views the renderer leaves out, with their subviews.
bool isDrawn(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// Scroll views always clip: their content moves under their frame.
bool clipsToFrame(const View& view) {
    // Clipping views cut the clip rectangle in drawTree() and collect(), and they also cut Cairo's
    // clip to their rounded frame.
    return view.layer().masksToBounds() || dynamic_cast<const ScrollView*>(&view) != nullptr;
}

// A table's rows out of sight are not on the screen at all, as with a table that only keeps the cells
// it shows.
bool isSubviewDrawn(const View& parent, const View& sub) {
    // Only table views filter their subviews. A subview's frame is in the parent's bounds
    // coordinates, and the bounds origin moves as the table scrolls.
    return dynamic_cast<const TableView*>(&parent) == nullptr || sub.frame().intersects(parent.bounds());
}

// The pixels a rectangle of points touches at a scale, cut to the buffer.
PixelRect pixelsOf(const Rect& r, double scale, int width, int height) {
    // Partly touched pixels count. At scale 2, x from 0.3 to 1.5 points gives floor(0.6) = 0 and
    // ceil(3.0) = 3, so three pixels.
    if (r.isEmpty()) return {};
    const int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.minY() * scale)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(r.maxX() * scale)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(r.maxY() * scale)));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    // Empty rectangles are not skipped here, so callers pass only non-empty ones; merged() removes
    // empty ones first.
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0,
            std::max(a.y + a.height, b.y + b.height) - y0};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    // The comparisons are strict, so rectangles that only share an edge don't count as overlapping
    // and stay separate.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Overlapping areas become one; so does everything once the areas cover most of the frame, where one
// pass costs less than several.
std::vector<PixelRect> merged(std::vector<PixelRect> areas, int width, int height) {
    // After each merge the scan starts over, because the grown rectangle may now overlap one that
    // was checked earlier. The loop ends when a full pass finds no overlap, and then no two areas
    // overlap.
    std::erase_if(areas, [](const PixelRect& a) { return a.isEmpty(); });
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < areas.size() && !again; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (!overlap(areas[i], areas[j])) continue;
                areas[i] = unionOf(areas[i], areas[j]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                again = true;
                break;
            }
        }
    }
    // Sums are kept in long so that large buffers don't overflow int. Above two thirds of the
    // frame, one rectangle replaces them all: in a 100×100 buffer, 6,700 covered pixels give one
    // 100×100 area.
    long covered = 0;
    for (const auto& a : areas) covered += static_cast<long>(a.width) * a.height;
    if (covered * 3 > static_cast<long>(width) * height * 2) return {{0, 0, width, height}};
    return areas;
}

}  // namespace

struct Renderer::Impl {
    ImageCache images;
    TextPainter text;
    FrameStats stats;
    // The index of the open alert's button shown pressed. It goes into overlayLook(), so changing
    // it redraws the whole frame.
    std::optional<long> pressedAlertButton;
    // Image pixels per point, for example 2 for images made at double resolution. drawImage()
    // divides an image's pixel size by it to get its size in points.
    double imageScale = 2;
    // Buffer pixels per point for the frame being drawn. hairline() uses it for one-pixel lines,
    // and changedAreas() uses it to turn points into pixels.
    double scale = 1;

    // A view as the last frame of renderChanges() showed it; rectangles in window points.
    struct Shown {
        // A hash of the view's own look, its accumulated opacity and its place among its siblings;
        // a change in it marks the view as changed.
        std::uint64_t look = 0;
        Rect frame;    // where the view lies
        Rect clip;     // what its clipping superviews let through
        Rect covered;  // what its own drawing painted (text may stand out of a label), within the clip
    };
    using ShownViews = std::unordered_map<const View*, Shown>;
    // What the frame in the buffer of renderChanges() shows, and of which buffer.
    ShownViews shown;
    // overlayLook() of the last renderChanges() frame.
    std::uint64_t shownOverlay = 0;
    // Any difference in the buffer's memory, size, stride or scale, or in the window's frame,
    // means the old pixels can't be reused.
    struct BufferKey {
        const std::uint8_t* data;
        int width, height, stride;
        double scale;
        Rect window;
        friend bool operator==(const BufferKey&, const BufferKey&) = default;
    };
    std::optional<BufferKey> shownBuffer;

    // While a frame is drawn: where the current user space's origin lies in window points, the clip of
    // the view being drawn, and what it has painted so far. covered is null while nothing records.
    Point origin;
    // In window points; kEverywhere at the start of a frame.
    Rect clip;
    Rect* covered = nullptr;
    // Set only during renderChanges(). drawTree() then stores each view's painted area here and
    // clears the view's needsDisplay flag.
    std::unordered_map<const View*, Rect>* recording = nullptr;
    // Whether each text's setting is kept in the frame's stats, and whose drawing is going on.
    bool recordsTexts = false;
    // The view whose content is being drawn, stored in each text record of the stats.
    const View* drawing = nullptr;

    void cover(const Rect& userRect) {
        // Converts from the current user space to window points by adding origin, and cuts the
        // result to the clip. It does nothing while covered is null, as in render() and
        // renderView().
        if (covered) *covered = unionOf(*covered, intersection(userRect.offsetBy(origin.x, origin.y), clip));
    }
    void fill(cairo_t* cr, const Rect& r, const Color& c, double radius = 0) {
        // Goes through cover() so that everything painted by fill() is recorded. Strokes drawn
        // straight with Cairo are not recorded unless cover() is called for them.
        if (c.a() <= 0 || r.isEmpty()) return;
        cover(r);
        fillShape(cr, r, c, radius);
    }

    void beginFrame(cairo_t* cr, double frameScale) {
        // Stats describe only the latest frame; render() and renderChanges() set stats.areas after
        // drawing.
        stats = {};
        scale = frameScale;
        text.beginFrame(cr, frameScale);
    }

    DrawnText drawText(cairo_t* cr, std::string_view s, const Rect& box, const TextStyle& style) {
        TextSetting setting;
        // Empty strings are still drawn, because the engine returns the caret position for them,
        // but they are not counted or recorded.
        const bool record = recordsTexts && !s.empty();
        DrawnText drawn = text.draw(cr, s, box, style, record ? &setting : nullptr);
        cover(drawn.painted);
        if (!s.empty()) {
            ++stats.texts;
            stats.glyphs += drawn.glyphs;
            stats.unknownGlyphs += drawn.unknownGlyphs;
            stats.drawnTexts.emplace_back(s);
        }
        if (record) {
            // box, ink and setting.clip are in the current user space and are moved into window
            // points. clip is already in window points.
            auto inWindow = [this](const Rect& r) { return r.offsetBy(origin.x, origin.y); };
            stats.textRecords.push_back({drawing, std::string(s), std::move(setting.lines), setting.whole,
                                         setting.ellipsized, setting.hyphenAdded, style.keepEndVisible,
                                         inWindow(box), inWindow(setting.ink), inWindow(setting.clip), clip});
        }
        return drawn;
    }

    void drawImage(cairo_t* cr, const Image& image, const Rect& r, ContentMode mode,
                   ImageLook look = ImageLook::Plain) {
        cairo_surface_t* surface = images.surface(image.path());
        if (!surface) {
            ++stats.missingImages;
            return;
        }
        const double pw = cairo_image_surface_get_width(surface),
                     ph = cairo_image_surface_get_height(surface);
        if (pw <= 0 || ph <= 0 || r.isEmpty()) return;
        // A 200×100 pixel image with imageScale 2 is placed as 100×50 points. The scale that
        // follows maps its pixel grid onto d.
        const Rect d = placeImage({pw / imageScale, ph / imageScale}, r, mode);
        if (d.isEmpty()) return;
        cover(d);
        ++stats.images;
        cairo_save(cr);
        cairo_translate(cr, d.x(), d.y());
        cairo_scale(cr, d.width() / pw, d.height() / ph);
        cairo_set_source_surface(cr, surface, 0, 0);
        // Padding the edges keeps a stretched image from fading out at its border.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // The clip to the image's own rectangle keeps the padded edges from spreading over the
        // rest of the clip.
        cairo_rectangle(cr, 0, 0, pw, ph);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, look == ImageLook::Disabled ? 0.5 : 1.0);
        // Masking with the image itself darkens only where the image has ink, so transparent parts
        // of a pressed image stay clear.
        if (look == ImageLook::Pressed) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_mask_surface(cr, surface, 0, 0);
        }
        cairo_restore(cr);
    }

    void hairline(cairo_t* cr, double x0, double x1, double y, const Color& c) {
        // One buffer pixel high at the frame's scale (0.5 points at scale 2), lying just above y,
        // so a line at a cell's bottom edge stays inside the cell.
        const double h = 1 / scale;
        fill(cr, {x0, y - h, x1 - x0, h}, c);
    }

    void drawTree(cairo_t* cr, View& view);
    void collect(const View& view, Point at, Rect within, double alpha, ShownViews& out) const;
    void drawFrame(cairo_t* cr, Window& window, const std::vector<PixelRect>& areas, double frameScale);
    std::vector<PixelRect> changedAreas(const ShownViews& now, std::vector<const View*>& changed,
                                        const PixelBuffer& buffer) const;
    void drawContent(cairo_t* cr, View& view, const Rect& bounds);
    void drawAfterSubviews(cairo_t* cr, View& view, const Rect& bounds);
    void drawLabel(cairo_t* cr, const Label& label, const Rect& bounds);
    void drawTextField(cairo_t* cr, const TextField& field, const Rect& bounds);
    void drawTextView(cairo_t* cr, const TextView& textView, const Rect& bounds);
    void drawSwitch(cairo_t* cr, const Switch& control, const Rect& bounds);
    void drawPageDots(cairo_t* cr, const PageControl& dots, const Rect& bounds);
    void drawNavigationBar(cairo_t* cr, const NavigationBar& bar, const Rect& bounds);
    void drawCell(cairo_t* cr, const TableViewCell& cell, const Rect& bounds);
    void drawAccessory(cairo_t* cr, const TableViewCell& cell, const Rect& bounds);
    void drawSeparators(cairo_t* cr, const TableView& table);
    void drawAlert(cairo_t* cr, const AlertView& alert, Size screen);
    void callDrawRect(cairo_t* cr, View& view, const Rect& bounds);

    // What a view's drawRect() draws into: the view's bounds coordinates, already set up on cr.
    class CairoDrawContext final : public DrawContext {
      public:
        CairoDrawContext(cairo_t* cr, Impl& renderer) : cr_(cr), renderer_(renderer) {}
        void fillRect(const Rect& rect, const Color& color) override { renderer_.fill(cr_, rect, color); }
        void drawImage(const Image& image, const Rect& rect) override {
            renderer_.drawImage(cr_, image, rect, ContentMode::ScaleToFill);
        }
        void drawText(std::string_view text, const Rect& rect, const Font& font,
                      const Color& color) override {
            TextStyle style{.font = font,
                            .color = color,
                            .numberOfLines = 0,
                            .lineBreak = LineBreakMode::WordWrap,
                            .centreVertically = false};
            renderer_.drawText(cr_, text, rect, style);
        }

      private:
        cairo_t* cr_;
        Impl& renderer_;
    };
};

namespace {

// Makes a context current for one drawRect() call and puts the previous one back afterwards.
class CurrentContext {
  public:
    explicit CurrentContext(DrawContext* context) : previous_(DrawContext::current()) {
        DrawContext::setCurrent(context);
    }
    ~CurrentContext() { DrawContext::setCurrent(previous_); }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

  private:
    DrawContext* previous_;
};

}  // namespace

void Renderer::Impl::drawTree(cairo_t* cr, View& view) {
    if (!isDrawn(view)) return;
    ++stats.views;
    const Rect frame = view.frame();
    const Rect bounds = view.bounds();
    const Rect local{0, 0, frame.width(), frame.height()};
    const Layer& layer = view.layer();
    const double radius = layer.cornerRadius();

    // The parent's origin, clip and covered pointer are kept and put back at the end, so each
    // sibling starts from the parent's state.
    const Point outerOrigin = origin;
    const Rect outerClip = clip;
    Rect* outerCovered = covered;
    Rect mine;
    // at is the view's frame origin in window points; content also subtracts the bounds origin,
    // which is where the view's own content and subviews lie.
    const Point at{origin.x + frame.x(), origin.y + frame.y()};
    const Point content{at.x - bounds.x(), at.y - bounds.y()};
    origin = at;
    // The recorded clip is the frame's rectangle, while Cairo's clip below also follows the
    // rounded corners.
    if (clipsToFrame(view)) clip = intersection(clip, Rect(at, frame.size));
    // Each view records into its own rectangle, and each subview swaps in its own, so a view's
    // record holds only its own painting and not its subviews'.
    covered = recording ? &mine : nullptr;
    // The frame counts as painted even where it shows nothing, so that what lies under it is drawn
    // again whenever the view changes.
    cover(local);

    cairo_save(cr);
    cairo_translate(cr, frame.x(), frame.y());
    // Drawing a translucent view into a group and painting the group once keeps overlapping
    // subviews from showing through each other.
    const bool group = view.alpha() < 0.999;
    if (group) cairo_push_group(cr);
    if (clipsToFrame(view)) {
        roundedRect(cr, local, radius);
        cairo_clip(cr);
    }
    fill(cr, local, view.backgroundColor(), radius);

    cairo_save(cr);
    // Content, drawRect() and subviews are drawn in bounds coordinates. The border afterwards uses
    // frame coordinates again, which is why origin goes back to at.
    cairo_translate(cr, -bounds.x(), -bounds.y());
    origin = content;
    const View* outerDrawing = drawing;
    drawing = &view;
    // The order decides what lies on top: built-in content, then drawRect(), then subviews, then
    // separators and accessories over the cells.
    drawContent(cr, view, bounds);
    callDrawRect(cr, view, bounds);
    for (const auto& sub : view.subviews()) {
        if (!sub || !isSubviewDrawn(view, *sub)) continue;
        drawTree(cr, *sub);
    }
    drawAfterSubviews(cr, view, bounds);
    drawing = outerDrawing;
    cairo_restore(cr);
    origin = at;

    // The border lies on top of the content, inside the bounds.
    if (layer.borderWidth() > 0 && layer.borderColor().a() > 0) {
        const double w = layer.borderWidth();
        // The stroke is centred on its path, so insetting by half the width keeps it inside. Width
        // 2 on a 100×40 view strokes the rectangle (1, 1, 98, 38).
        const Rect inner{w / 2, w / 2, local.width() - w, local.height() - w};
        if (!inner.isEmpty()) {
            setColour(cr, layer.borderColor());
            cairo_set_line_width(cr, w);
            roundedRect(cr, inner, std::max(0.0, radius - w / 2));
            cairo_stroke(cr);
        }
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);

    // needsDisplay is cleared only when painted areas are recorded, so render() and renderView()
    // leave the flags for the next renderChanges().
    if (recording) {
        (*recording)[&view] = mine;
        view.clearNeedsDisplay();
    }
    origin = outerOrigin;
    clip = outerClip;
    covered = outerCovered;
}

// Follows drawTree()'s geometry without drawing: the same origins, clips and skipped views, so
// that what is compared matches what is painted. Opacity is multiplied down the tree, so fading a
// parent changes every descendant's look.
void Renderer::Impl::collect(const View& view, Point at, Rect within, double alpha, ShownViews& out) const {
    const Rect frame = view.frame();
    const Rect placed{{at.x + frame.x(), at.y + frame.y()}, frame.size};
    const double opacity = alpha * view.alpha();
    Shown& entry = out[&view];
    entry.look = mix(viewLook(view), opacity);
    entry.frame = placed;
    entry.clip = within;
    const Rect bounds = view.bounds();
    const Point content{placed.x() - bounds.x(), placed.y() - bounds.y()};
    const Rect inner = clipsToFrame(view) ? intersection(within, placed) : within;
    // index counts every subview, skipped ones included, so hiding one sibling doesn't shift the
    // index of the later ones.
    std::uint64_t index = 0;
    for (const auto& sub : view.subviews()) {
        ++index;
        // Views that are not drawn stay out of the map; a view that disappears is then found
        // missing, and its old painted area is repainted.
        if (!sub || !isSubviewDrawn(view, *sub) || !isDrawn(*sub)) continue;
        collect(*sub, content, inner, opacity, out);
        // Its place among its siblings: a view that comes forward covers others.
        Shown& child = out[sub.get()];
        // The index and the parent's address go in after the view's own look, so reordering
        // siblings or moving a view to another parent marks it as changed.
        child.look =
            mix(mix(child.look, index), static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&view)));
    }
}

void Renderer::Impl::callDrawRect(cairo_t* cr, View& view, const Rect& bounds) {
    // While drawRect() runs, DrawContext::current() leads to this renderer; the guard puts the
    // previous context back even if drawRect() throws.
    CairoDrawContext context(cr, *this);
    CurrentContext current(&context);
    // save/restore keeps colour, clip or transform changes made in drawRect() from reaching the
    // subviews.
    cairo_save(cr);
    view.drawRect(bounds);
    cairo_restore(cr);
}

void Renderer::Impl::drawContent(cairo_t* cr, View& view, const Rect& bounds) {
    // The first type that matches wins, so a subclass of one of these types is drawn as that type.
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        drawLabel(cr, *label, bounds);
    } else if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (const auto& image = imageView->currentImage()) {
            ImageLook look = ImageLook::Plain;
            // Only a button's own image view is changed. The disabled check comes last, so a
            // disabled button that is also highlighted shows the disabled look.
            if (auto* button = dynamic_cast<const Button*>(view.superview());
                button && &button->imageView() == imageView) {
                if (button->isHighlighted() && button->adjustsImageWhenHighlighted())
                    look = ImageLook::Pressed;
                if (!button->isEnabled() && button->adjustsImageWhenDisabled()) look = ImageLook::Disabled;
            }
            drawImage(cr, *image, bounds, view.contentMode(), look);
        }
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        if (auto background = button->currentBackgroundImage()) {
            drawImage(cr, *background, button->backgroundRectForBounds(bounds), ContentMode::ScaleToFill);
        }
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(cr, *field, bounds);
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        drawTextView(cr, *textView, bounds);
    } else if (auto* control = dynamic_cast<const Switch*>(&view)) {
        drawSwitch(cr, *control, bounds);
    } else if (auto* dots = dynamic_cast<const PageControl*>(&view)) {
        drawPageDots(cr, *dots, bounds);
    } else if (auto* bar = dynamic_cast<const NavigationBar*>(&view)) {
        drawNavigationBar(cr, *bar, bounds);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        drawCell(cr, *cell, bounds);
    }
}

void Renderer::Impl::drawAfterSubviews(cairo_t* cr, View& view, const Rect& bounds) {
    if (auto* table = dynamic_cast<const TableView*>(&view)) {
        drawSeparators(cr, *table);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        drawAccessory(cr, *cell, bounds);
    }
}

void Renderer::Impl::drawLabel(cairo_t* cr, const Label& label, const Rect& bounds) {
    if (label.text().empty()) return;
    const Label::TextFit fit = label.textFit();
    // overflowsVertically lets text stand out above and below the label; drawText() records that
    // wider painted area through cover().
    TextStyle style{.font = fit.font,
                    .color = label.currentTextColor(),
                    .alignment = label.textAlignment(),
                    .numberOfLines = fit.numberOfLines,
                    .lineBreak = fit.lineBreakMode,
                    .overflowsVertically = true};
    if (!label.isEnabled()) style.color = style.color.withAlpha(style.color.a() * 0.45);
    drawText(cr, label.text(), bounds, style);
}

void Renderer::Impl::drawTextField(cairo_t* cr, const TextField& field, const Rect& bounds) {
    switch (field.borderStyle()) {
        case BorderStyle::None:
            break;
        case BorderStyle::Line:
        case BorderStyle::Bezel: {
            // A border of the field's layer, drawn over this one, is the field's one border; otherwise
            // the line follows the layer's rounded corners, so that none of it shows beyond them.
            const Layer& layer = field.layer();
            // A border on the field's layer is drawn by drawTree() after the content and stands
            // for the field's border, so no line is drawn here then.
            if (layer.borderWidth() <= 0 || layer.borderColor().a() <= 0) {
                setColour(cr, field.borderStyle() == BorderStyle::Line ? Color::black() : kFieldBorder);
                cairo_set_line_width(cr, 1);
                // At scale 1 a 1-point line centred half a point inside the edge covers exactly
                // one row of pixels instead of blurring over two.
                roundedRect(cr, {bounds.x() + 0.5, bounds.y() + 0.5, bounds.width() - 1, bounds.height() - 1},
                            std::max(0.0, layer.cornerRadius() - 0.5));
                cairo_stroke(cr);
            }
            break;
        }
        case BorderStyle::RoundedRect:
            // The white rounded fill shows only where the field has no background of its own.
            if (field.backgroundColor().a() <= 0) fill(cr, bounds, Color::white(), 5);
            setColour(cr, kFieldBorder);
            cairo_set_line_width(cr, 1);
            roundedRect(cr, {bounds.x() + 0.5, bounds.y() + 0.5, bounds.width() - 1, bounds.height() - 1}, 5);
            cairo_stroke(cr);
            break;
    }
    const Rect box = field.textRect();
    const bool editing = field.isEditing();
    const Label::TextFit fit = field.textFit();
    TextStyle style{.font = fit.font,
                    .color = field.textColor(),
                    .alignment = field.textAlignment(),
                    .lineBreak = fit.lineBreakMode,
                    .keepEndVisible = editing};
    DrawnText drawn;
    // The placeholder is drawn first. An editing field with no text then also draws an empty
    // string with the field's own style, only to get its caret position.
    if (field.text().empty()) {
        if (!field.placeholder().empty()) {
            TextStyle placeholder = style;
            placeholder.color = field.placeholderColor().value_or(kPlaceholder);
            placeholder.lineBreak = LineBreakMode::TruncateTail;
            placeholder.keepEndVisible = false;
            drawn = drawText(cr, field.placeholder(), box, placeholder);
        }
        if (editing) drawn = drawText(cr, "", box, style);
    } else {
        // A secure field's secret never reaches the text engine: one dot per character.
        drawn = drawText(cr, field.displayedText(), box, style);
    }
    if (editing) {
        // The caret stays inside the box: x goes from minX to maxX − 2. The max() keeps the upper
        // bound at or above minX in boxes narrower than 2 points, as std::clamp requires.
        const Rect caret{std::clamp(drawn.caret.x(), box.minX(), std::max(box.minX(), box.maxX() - 2)),
                         drawn.caret.y(), 2, drawn.caret.height()};
        fill(cr, caret, kTint);
    }
}

void Renderer::Impl::drawTextView(cairo_t* cr, const TextView& textView, const Rect& bounds) {
    // The text sits in the content, so it scrolls with the offset (bounds are in content coordinates).
    constexpr double kInsetX = 5, kInsetY = 8;
    // The text box runs to the larger of the content height and the visible bottom, so long text
    // isn't cut above what the scroll offset shows.
    const double height = std::max(textView.contentSize().height, bounds.maxY()) - kInsetY;
    const Rect box{kInsetX, kInsetY, std::max(0.0, bounds.width() - 2 * kInsetX), std::max(0.0, height)};
    TextStyle style{.font = textView.font(),
                    .color = textView.textColor(),
                    .alignment = textView.textAlignment(),
                    .numberOfLines = 0,
                    .lineBreak = LineBreakMode::WordWrap,
                    .centreVertically = false};
    DrawnText drawn = drawText(cr, textView.text(), box, style);
    if (textView.isEditing()) fill(cr, {drawn.caret.x(), drawn.caret.y(), 2, drawn.caret.height()}, kTint);
}

void Renderer::Impl::drawSwitch(cairo_t* cr, const Switch& control, const Rect& bounds) {
    const Rect track{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    if (track.isEmpty()) return;
    const double radius = track.height() / 2;
    // A disabled switch is drawn into a group and painted at half alpha, so the knob doesn't show
    // the track through it.
    if (!control.isEnabled()) cairo_push_group(cr);
    if (control.isOn()) {
        fill(cr, track, kSwitchOn, radius);
    } else {
        fill(cr, track, Color::white(), radius);
        setColour(cr, kSwitchOff);
        cairo_set_line_width(cr, 1.5);
        roundedRect(cr, {track.x() + 0.75, track.y() + 0.75, track.width() - 1.5, track.height() - 1.5},
                    radius - 0.75);
        cairo_stroke(cr);
    }
    // The knob is 4 points smaller than the track's height, with a 2-point margin. In a 51×31
    // track it is 27 points wide, at x = 2 when off and x = 22 when on.
    const double knob = track.height() - 4;
    const double kx = control.isOn() ? track.maxX() - 2 - knob : track.x() + 2;
    const Rect knobRect{kx, track.y() + 2, knob, knob};
    fill(cr, knobRect, Color::white(), knob / 2);
    setColour(cr, Color{0, 0, 0, 0.15});
    cairo_set_line_width(cr, 0.5);
    roundedRect(cr, knobRect, knob / 2);
    cairo_stroke(cr);
    if (!control.isEnabled()) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
    }
}

void Renderer::Impl::drawPageDots(cairo_t* cr, const PageControl& dots, const Rect& bounds) {
    const long pages = dots.numberOfPages();
    if (pages <= 0 || (pages == 1 && dots.hidesForSinglePage())) return;
    constexpr double kPitch = 16, kDot = 7;
    // The row of dots is centred: 3 dots around midX 50 lie at 34, 50 and 66.
    const double first = bounds.midX() - static_cast<double>(pages - 1) * kPitch / 2;
    const Color page = dots.pageIndicatorTintColor().value_or(Color::white(1, 0.35));
    const Color current = dots.currentPageIndicatorTintColor().value_or(Color::white());
    for (long i = 0; i < pages; ++i) {
        const double cx = first + static_cast<double>(i) * kPitch;
        fill(cr, {cx - kDot / 2, bounds.midY() - kDot / 2, kDot, kDot},
             i == dots.currentPage() ? current : page, kDot / 2);
    }
}

void Renderer::Impl::drawNavigationBar(cairo_t* cr, const NavigationBar& bar, const Rect& bounds) {
    // A background image replaces all other bar styling.
    if (const auto& image = bar.backgroundImage()) {
        drawImage(cr, *image, bounds, ContentMode::ScaleToFill);
        return;
    }
    if (bar.barTintColor()) {
        fill(cr, bounds, *bar.barTintColor());
    } else if (bar.barStyle() == BarStyle::Default) {
        fill(cr, bounds, kBarDefault);
        hairline(cr, bounds.minX(), bounds.maxX(), bounds.maxY(), Color{0, 0, 0, 0.3});
    } else {
        // The black style is 0.7 opaque when translucent; every other non-default style is 0.9.
        fill(cr, bounds, Color{0, 0, 0, bar.barStyle() == BarStyle::BlackTranslucent ? 0.7 : 0.9});
    }
}

void Renderer::Impl::drawCell(cairo_t* cr, const TableViewCell& cell, const Rect& bounds) {
    if ((cell.isSelected() || cell.isHighlighted()) &&
        cell.selectionStyle() != TableViewCellSelectionStyle::None) {
        fill(cr, bounds, kSelectedRow);
    }
}

void Renderer::Impl::drawAccessory(cairo_t* cr, const TableViewCell& cell, const Rect& bounds) {
    const double cy = bounds.midY();
    if (cell.accessoryType() != TableViewCellAccessoryType::None) {
        // The accessories are stroked straight with Cairo and so don't pass through fill(). This
        // one box covers the space any of the three shapes takes, 15 points in from the right
        // edge.
        cover({bounds.maxX() - 15 - 24, cy - 12, 26, 24});
    }
    switch (cell.accessoryType()) {
        case TableViewCellAccessoryType::None:
            return;
        case TableViewCellAccessoryType::DisclosureIndicator: {
            const double x = bounds.maxX() - 15 - 8;
            setColour(cr, kChevron);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x, cy - 6.5);
            cairo_line_to(cr, x + 6.5, cy);
            cairo_line_to(cr, x, cy + 6.5);
            cairo_stroke(cr);
            return;
        }
        case TableViewCellAccessoryType::Checkmark: {
            const double x = bounds.maxX() - 15 - 14;
            setColour(cr, kTint);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x, cy);
            cairo_line_to(cr, x + 5, cy + 5);
            cairo_line_to(cr, x + 14, cy - 6);
            cairo_stroke(cr);
            return;
        }
        case TableViewCellAccessoryType::DetailDisclosureButton: {
            const double x = bounds.maxX() - 15 - 22;
            setColour(cr, kTint);
            cairo_set_line_width(cr, 1.5);
            cairo_arc(cr, x + 11, cy, 10, 0, 2 * M_PI);
            cairo_stroke(cr);
            return;
        }
    }
}

void Renderer::Impl::drawSeparators(cairo_t* cr, const TableView& table) {
    if (table.separatorStyle() == TableViewCellSeparatorStyle::None) return;
    const Color colour = table.separatorColor().value_or(kSeparator);
    const EdgeInsets inset = table.separatorInset();
    // Separators are drawn after the subviews, so they lie over the cells. Cell frames are in the
    // table's bounds coordinates, which drawTree() has set up here.
    for (const auto& sub : table.subviews()) {
        auto* cell = dynamic_cast<const TableViewCell*>(sub.get());
        if (!cell || cell->isHidden() || !cell->frame().intersects(table.bounds())) continue;
        const Rect f = cell->frame();
        hairline(cr, f.minX() + inset.left, f.maxX() - inset.right, f.maxY(), colour);
    }
}

void Renderer::Impl::drawAlert(cairo_t* cr, const AlertView& alert, Size screen) {
    // The whole screen is dimmed, in window points, over the tree.
    fill(cr, {0, 0, screen.width, screen.height}, kDimming);
    const AlertLayout layout = AlertLayout::of(alert, screen);
    fill(cr, layout.box, kAlertBox, 12);
    cairo_save(cr);
    roundedRect(cr, layout.box, 12);
    cairo_clip(cr);
    const TextStyle title{.font = AlertLayout::titleFont(),
                          .alignment = TextAlignment::Center,
                          .numberOfLines = 0,
                          .lineBreak = LineBreakMode::WordWrap,
                          .centreVertically = false};
    drawText(cr, alert.title(), layout.title, title);
    TextStyle message = title;
    message.font = AlertLayout::messageFont();
    message.numberOfLines = layout.messageLines;
    drawText(cr, alert.message(), layout.message, message);
    const long count = alert.numberOfButtons();
    for (long i = 0; i < count; ++i) {
        const Rect& r = layout.buttons[static_cast<std::size_t>(i)];
        // Each button gets a line along its top, and every button not at the box's left edge also
        // gets a one-pixel divider on its left.
        if (pressedAlertButton == i) fill(cr, r, kAlertPressed);
        hairline(cr, r.minX(), r.maxX(), r.minY() + 1 / scale, kAlertLine);
        if (r.minX() > layout.box.minX()) fill(cr, {r.minX(), r.minY(), 1 / scale, r.height()}, kAlertLine);
        // The cancel button is bold only when there is more than one button.
        const bool bold = count > 1 && i == alert.cancelButtonIndex();
        drawText(cr, alert.buttonTitles()[static_cast<std::size_t>(i)], r.inset({0, 8, 0, 8}),
                 {.font = AlertLayout::buttonFont(bold),
                  .color = kTint,
                  .alignment = TextAlignment::Center,
                  .lineBreak = LineBreakMode::TruncateMiddle});
    }
    cairo_restore(cr);
}

namespace {

struct CairoFrame {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // Cairo draws straight into the buffer's memory; its stride must suit Cairo's ARGB32 format.
    explicit CairoFrame(PixelBuffer& buffer) {
        surface = cairo_image_surface_create_for_data(buffer.data(), CAIRO_FORMAT_ARGB32, buffer.width(),
                                                      buffer.height(), buffer.stride());
        cr = cairo_create(surface);
    }
    ~CairoFrame() {
        // The flush on destruction makes Cairo finish writing its pixels into the buffer before
        // the buffer is used.
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    CairoFrame(const CairoFrame&) = delete;
    CairoFrame& operator=(const CairoFrame&) = delete;
};

}  // namespace

void Renderer::Impl::drawFrame(cairo_t* cr, Window& window, const std::vector<PixelRect>& areas,
                               double frameScale) {
    cairo_save(cr);
    // The clip is set before scaling, so the areas are in buffer pixels; pixels outside every area
    // keep what the last frame left.
    for (const PixelRect& a : areas) cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_clip(cr);
    // Whatever the tree leaves uncovered is the black of a switched-off screen.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // SOURCE replaces the pixels instead of blending, so each area starts opaque black whatever it
    // held before.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, frameScale, frameScale);
    // beginFrame() comes after the scale so the text painter gets the scaled context.
    beginFrame(cr, frameScale);
    cairo_save(cr);
    // The window's frame origin is moved to the buffer's origin, and origin is set to match, so
    // recorded rectangles are in window points.
    cairo_translate(cr, -window.frame().x(), -window.frame().y());
    origin = {-window.frame().x(), -window.frame().y()};
    clip = kEverywhere;
    drawTree(cr, window);
    cairo_restore(cr);
    const auto& alerts = Application::shared().openAlerts();
    // Only the last open alert is drawn, after the tree's translation has been undone, at the
    // window's size.
    if (!alerts.empty() && alerts.back()) drawAlert(cr, *alerts.back(), window.frame().size);
    cairo_restore(cr);
}

std::vector<PixelRect> Renderer::Impl::changedAreas(const ShownViews& now, std::vector<const View*>& changed,
                                                    const PixelBuffer& buffer) const {
    std::vector<PixelRect> areas;
    auto add = [&](const Rect& r) {
        const PixelRect px = pixelsOf(r, scale, buffer.width(), buffer.height());
        if (!px.isEmpty()) areas.push_back(px);
    };
    // A view is unchanged only if its look, frame and clip are all the same and it doesn't ask to
    // be redrawn. A changed view adds the area it painted before and its new visible frame, so its
    // old paint is cleared and its new place is drawn.
    for (const auto& [view, entry] : now) {
        auto before = shown.find(view);
        if (before != shown.end() && before->second.look == entry.look &&
            before->second.frame == entry.frame && before->second.clip == entry.clip &&
            !view->needsDisplay()) {
            continue;
        }
        changed.push_back(view);
        if (before != shown.end()) add(before->second.covered);
        add(intersection(entry.frame, entry.clip));
    }
    // Views gone since the last frame add what they painted.
    for (const auto& [view, entry] : shown) {
        if (!now.contains(view)) add(entry.covered);
    }
    return merged(std::move(areas), buffer.width(), buffer.height());
}

namespace {

// What an open alert shows, and the pressed button; drawn over everything.
std::uint64_t overlayLook(const std::optional<long>& pressedAlertButton, double imageScale) {
    // Hashes the scale of images, the pressed button and the topmost alert's texts; any change
    // redraws the whole frame.
    std::uint64_t h = mix(0, imageScale);
    // The + 1 turns "no button" (−1) into 0, so it doesn't collide with button 0.
    h = mix(h, static_cast<std::uint64_t>(pressedAlertButton.value_or(-1) + 1));
    const auto& alerts = Application::shared().openAlerts();
    h = mix(h, static_cast<std::uint64_t>(alerts.size()));
    if (!alerts.empty() && alerts.back()) {
        const AlertView& alert = *alerts.back();
        h = mix(mix(h, alert.title()), alert.message());
        for (const auto& title : alert.buttonTitles()) h = mix(h, title);
        h = mix(h, static_cast<std::uint64_t>(alert.cancelButtonIndex() + 1));
    }
    return h;
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::render(Window& window, PixelBuffer& buffer, double scale) {
    // Layout runs before drawing so frames are current; the whole buffer is redrawn, and the state
    // used by renderChanges() is left as it was.
    window.layoutIfNeeded();
    CairoFrame frame(buffer);
    impl_->drawFrame(frame.cr, window, {{0, 0, buffer.width(), buffer.height()}}, scale);
    impl_->stats.areas = {{0, 0, buffer.width(), buffer.height()}};
}

std::vector<PixelRect> Renderer::renderChanges(Window& window, PixelBuffer& buffer, double scale) {
    Impl& r = *impl_;
    window.layoutIfNeeded();
    Impl::ShownViews now;
    // A hidden or almost transparent window gives an empty map, so all its old paint counts as
    // gone.
    if (isDrawn(window)) r.collect(window, {-window.frame().x(), -window.frame().y()}, kEverywhere, 1, now);
    const std::uint64_t overlay = overlayLook(r.pressedAlertButton, r.imageScale);
    const Impl::BufferKey key{buffer.data(),   buffer.width(), buffer.height(),
                              buffer.stride(), scale,          window.frame()};

    std::vector<const View*> changed;
    std::vector<PixelRect> areas;
    // A new buffer, scale, window frame or overlay makes the old pixels useless, so the whole
    // buffer is redrawn.
    if (r.shownBuffer != key || r.shownOverlay != overlay) {
        areas = {{0, 0, buffer.width(), buffer.height()}};
    } else {
        areas = r.changedAreas(now, changed, buffer);
    }
    // When nothing changed, nothing is drawn and the kept state stays as it was.
    if (areas.empty()) {
        r.stats.areas.clear();
        return areas;
    }

    std::unordered_map<const View*, Rect> covered;
    r.recording = &covered;
    {
        CairoFrame frame(buffer);
        r.drawFrame(frame.cr, window, areas, scale);
    }
    // A changed view may paint past where it lies (a label's text standing out above and below it):
    // what it painted outside the areas is drawn now.
    std::vector<PixelRect> beyond;
    for (const View* view : changed) {
        // Views not drawn this frame have no entry, get an empty rectangle here, and add nothing.
        const PixelRect px = pixelsOf(covered[view], scale, buffer.width(), buffer.height());
        // Paint that falls wholly inside one area was already drawn in the first pass; only the
        // rest gets a second pass.
        if (!px.isEmpty() &&
            std::none_of(areas.begin(), areas.end(), [&](const PixelRect& a) { return contains(a, px); }))
            beyond.push_back(px);
    }
    if (!beyond.empty()) {
        beyond = merged(std::move(beyond), buffer.width(), buffer.height());
        CairoFrame frame(buffer);
        r.drawFrame(frame.cr, window, beyond, scale);
        areas.insert(areas.end(), beyond.begin(), beyond.end());
    }
    r.recording = nullptr;
    r.stats.areas = areas;

    // Each view keeps what it painted this frame. A view with no record keeps its visible frame as
    // its painted area.
    for (auto& [view, entry] : now) {
        auto it = covered.find(view);
        entry.covered = it != covered.end() ? it->second : intersection(entry.frame, entry.clip);
    }
    r.shown = std::move(now);
    r.shownOverlay = overlay;
    r.shownBuffer = key;
    return areas;
}

void Renderer::forgetShownFrame() {
    // With no buffer key kept, the next renderChanges() redraws the whole buffer.
    impl_->shown.clear();
    impl_->shownBuffer.reset();
}

void Renderer::renderView(View& view, PixelBuffer& buffer, double scale) {
    view.layoutIfNeeded();
    CairoFrame frame(buffer);
    cairo_t* cr = frame.cr;
    // The buffer is cleared to transparent instead of black, and the view alone is drawn at the
    // buffer's origin, with no alert and no recording.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    impl_->beginFrame(cr, scale);
    cairo_translate(cr, -view.frame().x(), -view.frame().y());
    impl_->origin = {-view.frame().x(), -view.frame().y()};
    impl_->clip = kEverywhere;
    impl_->drawTree(cr, view);
}

PixelBuffer Renderer::renderWindow(Window& window, double scale) {
    // The size is rounded up, so partial pixels are kept: a 320.5-point-wide window at scale 2
    // gives 641 pixels.
    PixelBuffer buffer(static_cast<int>(std::ceil(window.frame().width() * scale)),
                       static_cast<int>(std::ceil(window.frame().height() * scale)));
    render(window, buffer, scale);
    return buffer;
}

bool Renderer::renderToPng(Window& window, const std::filesystem::path& path, double scale) {
    return renderWindow(window, scale).writePng(path);
}

const FrameStats& Renderer::lastFrame() const { return impl_->stats; }

void Renderer::setRecordsTexts(bool records) { impl_->recordsTexts = records; }

void Renderer::setPressedAlertButton(std::optional<long> index) { impl_->pressedAlertButton = index; }

double Renderer::imageScale() const { return impl_->imageScale; }

void Renderer::setImageScale(double pixelsPerPoint) {
    // Zero and negative values are ignored, so the division in drawImage() always has a positive
    // divisor.
    if (pixelsPerPoint > 0) impl_->imageScale = pixelsPerPoint;
}

}  // namespace plat
