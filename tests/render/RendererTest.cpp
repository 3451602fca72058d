/*
 * Tests the text measuring and painting code and the renderer that draws a window's view tree into
 * a pixel buffer at a given scale. The fixture gives each test a white 320 x 320 x 568 point
 * window. Tests add views to it with add() and box(), then call draw(), which returns a Frame that
 * reads the device pixels back in points. Assertions check pixel colours, the bounding box of
 * non-background ink, and what the renderer reports about its last frame: drawn texts, glyph and
 * image counts, and text records. Tests that need layout to measure as drawing does install
 * TextMetrics as the font measurer, and a local guard clears it when the test ends. The last test
 * checks that an incremental renderChanges() pass leaves a kept buffer equal, pixel for pixel, to
 * a frame drawn from scratch.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/map/PointAnnotation.h"
#include "platform/render/AlertLayout.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMetrics.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

// These opaque colours are compared exactly with pixels, so the points they are read at must lie
// clear of antialiased edges.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// Each of the four channels must lie within the tolerance, bounds included. For example,
// (255,127,129,255) is near (255,128,128,255) at the default tolerance of 3.
bool near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Formats a colour for failure messages.
std::string show(Rgba c) {
    return "rgba(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// One pixel of a bundle image file, straight alpha.
Rgba pngPixel(const std::string& name, int x, int y) {
    // QELK_BUNDLE_DIR comes from the build, and bundle images are read from its images directory.
    const std::string path = std::string(QELK_BUNDLE_DIR) + "/images/" + name;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // The status is checked with EXPECT rather than ASSERT, so the function still goes on to
    // return a pixel.
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS) << path;
    // Cairo requires a flush before its image data is read directly.
    cairo_surface_flush(surface);
    // The buffer is built on the surface's own data pointer, so the pixel is read before the
    // surface is destroyed.
    PixelBuffer view(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
    Rgba pixel = view.pixel(x, y);
    cairo_surface_destroy(surface);
    return pixel;
}

// A frame drawn at a scale, read in points.
struct Frame {
    // The pixels are in device pixels, and scale is the number of device pixels per point.
    PixelBuffer pixels;
    double scale;

    // A point is mapped to the pixel that contains it. At scale 2, point (60.7, 35) reads pixel
    // (121, 70).
    Rgba at(double x, double y) const {
        return pixels.pixel(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
    }
    // The box (in points) around the pixels of the region that differ from the background.
    std::optional<Rect> ink(const Rect& region, Rgba background = kWhite) const {
        // The minimums start very large and the maximums at -1, so the first ink pixel sets all
        // four; a maximum still below zero means no ink was found.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        // The region's edges are truncated to pixels and treated as half-open. At scale 2, y from
        // 205 to 270 covers pixel rows 410 through 539.
        for (int y = static_cast<int>(region.minY() * scale); y < static_cast<int>(region.maxY() * scale);
             ++y) {
            for (int x = static_cast<int>(region.minX() * scale); x < static_cast<int>(region.maxX() * scale);
                 ++x) {
                // A tolerance of 24 per channel counts faint antialiasing and near-white pixels as
                // background.
                if (near(pixels.pixel(x, y), background, 24)) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return std::nullopt;
        // The +1 makes the box cover the last ink pixel whole. At scale 2, ink in pixel columns
        // 40..59 gives x 20 and width 10.
        return Rect{x0 / scale, y0 / scale, (x1 + 1 - x0) / scale, (y1 + 1 - y0) / scale};
    }
    // The scan covers the same pixels as ink() and stops at the first pixel that passes the test.
    bool any(const Rect& region, const std::function<bool(Rgba)>& test) const {
        for (int y = static_cast<int>(region.minY() * scale); y < static_cast<int>(region.maxY() * scale);
             ++y) {
            for (int x = static_cast<int>(region.minX() * scale); x < static_cast<int>(region.maxX() * scale);
                 ++x) {
                if (test(pixels.pixel(x, y))) return true;
            }
        }
        return false;
    }
};

// Every test starts from a new window and a new Renderer. Tests that loop over cases replace the
// window for each case, but they keep the same renderer.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resource lookups, such as images and nibs, go to the build's binary directory. TearDown
        // resets the paths so the next test does not inherit them.
        Paths::setResources(QELK_BIN_DIR);
        // The shared application is reset before and after each test, so nothing one test leaves
        // in it reaches the next; several tests show alerts.
        Application::shared().reset();
        // Tests that loop assign a fresh window for each case, and they must set its white
        // background again themselves.
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::white());
    }
    void TearDown() override {
        Application::shared().reset();
        Paths::reset();
    }

    // Attaches the view to the given parent, or to the window when none is given. It returns the
    // view with its own type, so the caller can go on setting it.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> view, View* parent = nullptr) {
        (parent ? parent : window.get())->addSubview(view);
        return view;
    }
    // Adds a plain view filled with one colour.
    std::shared_ptr<View> box(const Rect& frame, const Color& colour, View* parent = nullptr) {
        auto view = std::make_shared<View>(frame);
        view->setBackgroundColor(colour);
        return add(view, parent);
    }
    // Frames are drawn at scale 2 unless a test asks otherwise. The scale is kept in the Frame, so
    // at() and ink() can take points.
    Frame draw(double scale = 2) { return {renderer.renderWindow(*window, scale), scale}; }
    // Texts are listed in the order the last frame drew them; the alert test relies on that order.
    const std::vector<std::string>& texts() const { return renderer.lastFrame().drawnTexts; }
    // Only a whole drawn string counts as a match, never part of one.
    bool drew(const std::string& text) const {
        return std::find(texts().begin(), texts().end(), text) != texts().end();
    }

    Renderer renderer;
    std::shared_ptr<Window> window;
};

// A field's text (grey or darker), not its light border or the white around it.
bool isInk(Rgba c) { return std::max({c.r, c.g, c.b}) < 150; }

// Each text is measured in a regular and a bold font. It must give glyphs, none of them unknown,
// come from the single family TextMetrics::kFontFamily (so no fallback font was needed), and fit
// on one line, since no width is given.
TEST(TextMetricsTest, TheAppsChineseTextsHaveRealGlyphsInTheCjkFace) {
    const char* texts[] = {
        "首页",
        "我",
        "更多",
        "您还未登录系统，请登录...",
        "网络连接失败,请查看网络是否连接正常！",
        "登陆",
        "注册",
        "禁寄物品是指国家法律、法规禁止寄递的物品，主要包括：",
        "60 S后重新获取",
        "V 1.0.4",
        "汽油 、",
    };
    for (const char* text : texts) {
        for (Font font : {Font::systemFontOfSize(15), Font::boldSystemFontOfSize(18)}) {
            TextMetrics m = TextMetrics::of(text, font);
            EXPECT_GT(m.glyphs, 0) << text;
            EXPECT_EQ(m.unknownGlyphs, 0) << text;
            EXPECT_EQ(m.fontFamilies, std::vector<std::string>{TextMetrics::kFontFamily}) << text;
            EXPECT_GT(m.size.width, 0) << text;
            EXPECT_EQ(m.lines, 1) << text;
        }
    }
    // A code point no font has is counted, so the zeros above mean something.
    EXPECT_EQ(TextMetrics::of("首\xF4\x8F\xBF\xBD页", Font::systemFontOfSize(15)).unknownGlyphs, 1);
}

// Measures one text three ways: unwrapped, wrapped at 120 points with no line limit, and wrapped
// at 120 points with a limit of 2 lines.
TEST(TextMetricsTest, WrapsToTheWidthAndStopsAtTheLineLimit) {
    const std::string text = "禁寄物品是指国家法律、法规禁止寄递的物品，主要包括：";
    const Font font = Font::boldSystemFontOfSize(15);
    const TextMetrics one = TextMetrics::of(text, font);
    // The last two arguments are the wrap width and the line limit, where 0 means no limit.
    const TextMetrics wrapped = TextMetrics::of(text, font, 120, 0);
    const TextMetrics two = TextMetrics::of(text, font, 120, 2);
    // The unwrapped text is wider than 120 points, which guarantees that the wrapped versions
    // really break.
    EXPECT_GT(one.size.width, 120);
    EXPECT_LE(wrapped.size.width, 120);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_EQ(two.lines, 2);
    // Two lines should be about twice the height of one, within 2 points.
    EXPECT_NEAR(two.size.height, one.size.height * 2, 2);
    EXPECT_GT(wrapped.size.height, two.size.height);
    // An empty text measures zero by zero.
    EXPECT_EQ(TextMetrics::of("", font).size, (Size{0, 0}));
}

// A value broken over lines shows its own characters and no others: where a line ends inside a Latin
// word, no hyphen may be added, neither in the drawing nor in the measuring that layout relies on.
TEST(TextPainterTest, AWrappedValueIsDrawnWithNoCharacterAdded) {
    // Both values are long Latin strings with few spaces, so lines have to break inside words.
    const std::string values[] = {
        "zhangsan.wangxiaoming2015@shenzhen-nanshan-example.com.cn",
        "Room 1808, Block W1-A, Shenzhen Hi-tech Industrial Park, Nanshan District",
    };
    // The surface is 640 x 400 pixels, scaled by 2, which gives a 320 x 200 point area matching
    // the painter's scale of 2.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 400);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    TextPainter painter;
    painter.beginFrame(cr, 2);
    // Counts how many of the 84 draws came out on more than one line: 2 values x 3 widths x 7
    // sizes x 2 modes.
    int broken = 0;
    for (const std::string& value : values) {
        // The value column of a profile row at 320, 375 and 414 points, in every size its fit may take.
        for (const double width : {210.0, 265.0, 304.0}) {
            // Steps from 13 down to 10 in half points, which gives seven sizes.
            for (double size = 13; size >= 10; size -= 0.5) {
                const Font font = Font::systemFontOfSize(size);
                // The glyph count of the unwrapped value is the reference. An added hyphen would
                // make a wrapped draw come out one glyph higher.
                const int glyphs = TextMetrics::of(value, font).glyphs;
                const std::string where =
                    value + " at " + std::to_string(width) + " in " + std::to_string(size);
                for (const LineBreakMode mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
                    const TextStyle style{
                        .font = font, .numberOfLines = 0, .lineBreak = mode, .centreVertically = false};
                    TextSetting setting;
                    // The painter writes the lines it chose into setting. Joined back together,
                    // they must give the value exactly, with nothing added and nothing dropped.
                    const DrawnText drawn = painter.draw(cr, value, {0, 0, width, 200}, style, &setting);
                    std::string joined;
                    for (const std::string& line : setting.lines) joined += line;
                    EXPECT_EQ(joined, value) << where;
                    EXPECT_EQ(drawn.glyphs, glyphs) << where;
                    if (setting.lines.size() > 1) ++broken;
                }
                // Measuring with wrapping must give the same glyph count as drawing, because
                // layout relies on the measurement.
                EXPECT_EQ(TextMetrics::of(value, font, width, 0).glyphs, glyphs) << where;
            }
        }
    }
    // The widths do break the values, often inside a word.
    EXPECT_GT(broken, 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(RendererTest, LabelsWithTheAppsTextsDrawNoUnknownGlyphs) {
    const char* texts[] = {"首页", "我", "更多", "您还未登录系统，请登录...",
                           "网络连接失败,请查看网络是否连接正常！"};
    // The labels are stacked 50 points apart, each 40 points tall, so none of them overlaps
    // another.
    double y = 20;
    for (const char* text : texts) {
        auto label = add(std::make_shared<Label>(Rect{10, y, 300, 40}));
        label->setText(text);
        label->setNumberOfLines(0);
        y += 50;
    }
    draw();
    // One text draw for each of the five labels.
    EXPECT_EQ(renderer.lastFrame().texts, 5);
    EXPECT_GE(renderer.lastFrame().glyphs, 36);  // one per character at least
    EXPECT_EQ(renderer.lastFrame().unknownGlyphs, 0);
}

TEST_F(RendererTest, TextsAreRecordedAsSetOnlyWhenAsked) {
    const std::string event = "【深圳市南山区】快件已到达 南山科技园网点，派件员：王小明，电话：13800138000";
    auto row = box({10, 100, 300, 80}, Color::white());
    row->setClipsToBounds(true);
    // The label's frame is relative to the row. The record's box is in window points: the row's
    // (10,100) plus (5,5) gives (15,105).
    auto cut = add(std::make_shared<Label>(Rect{5, 5, 120, 40}), row.get());
    cut->setText(event);
    cut->setNumberOfLines(2);
    cut->setLineBreakMode(LineBreakMode::WordWrap);
    auto whole = add(std::make_shared<Label>(Rect{5, 50, 120, 20}), row.get());
    whole->setText("已签收");
    auto field = add(std::make_shared<TextField>(Rect{130, 5, 160, 30}), row.get());
    field->setText(event);

    draw(1);
    // No text records are kept until setRecordsTexts(true) is called.
    EXPECT_TRUE(renderer.lastFrame().textRecords.empty());

    renderer.setRecordsTexts(true);
    draw(1);
    const auto& records = renderer.lastFrame().textRecords;
    // The records come in tree order: the two-line label, the one-line label, then the field.
    ASSERT_EQ(records.size(), 3u);
    const TextRecord& two = records[0];
    EXPECT_EQ(two.view, cut.get());
    EXPECT_EQ(two.text, event);
    EXPECT_EQ(two.box, (Rect{15, 105, 120, 40}));
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_FALSE(two.whole);
    // rfind with position 0 only matches at the start, so this checks that the two shown lines are
    // a prefix of the event text.
    EXPECT_EQ(event.rfind(two.lines[0] + two.lines[1], 0), 0u);
    EXPECT_GT(two.ink.width(), 60);
    // The ink stays within the box's x range of 15 to 135, with one point of slack on each side.
    EXPECT_GE(two.ink.minX(), 14);
    EXPECT_LE(two.ink.maxX(), 136);
    EXPECT_FALSE(two.hyphenAdded);

    const TextRecord& one = records[1];
    EXPECT_EQ(one.view, whole.get());
    EXPECT_TRUE(one.whole);
    EXPECT_FALSE(one.ellipsized);
    EXPECT_EQ(one.lines, std::vector<std::string>{"已签收"});
    // The whole label sits at y 150 to 170 in the window: the row's 100 plus the label's 50, and
    // 20 points tall.
    EXPECT_GE(one.ink.minY(), 150);
    EXPECT_LE(one.ink.maxY(), 170);

    EXPECT_EQ(records[2].view, field.get());
    EXPECT_FALSE(records[2].keepsEndVisible);
    // The field is clipped to the row's frame in window points, because the row clips to its
    // bounds.
    EXPECT_EQ(records[2].clip, (Rect{10, 100, 300, 80}));
}

TEST_F(RendererTest, ALongValueIsFittedWholeIntoItsLabelOrEndsInAnEllipsis) {
    // Layout measures as the drawing does, as in the app's window.
    TextMetrics::installAsFontMeasurer();
    struct Restore {
        ~Restore() { Font::setMeasurer({}); }
    } restore;
    const std::string address = "广东省 深圳市 南山区 科技南路18号高新技术产业园区W1-A栋十八层1808室";
    std::string endless;
    // Six copies of the address in a row are too long for the box even at the minimum size.
    for (int i = 0; i < 6; ++i) endless += address;
    struct Case {
        const char* name;
        std::string text;
        double minimum;
        bool smaller;  // set in a smaller font than the label's
        bool whole;    // every line shown, no "…"
    } cases[] = {
        {"a short value keeps the label's font", "张三", 10, false, true},
        {"a long value in a smaller font, whole", address, 10, true, true},
        {"beyond the smallest size it ends in an ellipsis", endless, 10, true, false},
        {"without a minimum the label is set as it is", address, 0, false, false},
    };
    for (const Case& c : cases) {
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::white());
        const Rect box{95, 100, 210, 36};
        auto label = add(std::make_shared<Label>(box));
        label->setFont(Font::systemFontOfSize(13));
        // With a minimum font size, the label has no line limit and the fit chooses the lines;
        // without one, it is limited to 2 lines.
        label->setNumberOfLines(c.minimum > 0 ? 0 : 2);
        label->setLineBreakMode(LineBreakMode::CharWrap);
        label->setMinimumFontSize(c.minimum);
        label->setText(c.text);

        // The fit reports the font, line count and break mode that the label will be drawn with.
        const Label::TextFit fit = label->textFit();
        EXPECT_EQ(fit.font.pointSize() < 13, c.smaller) << c.name;
        EXPECT_GE(fit.font.pointSize(), c.minimum) << c.name;
        const TextMetrics all = TextMetrics::of(c.text, fit.font, box.width(), 0);
        // all counts every line of the text and shown only the fit's lines. Equal counts mean that
        // nothing was left out.
        const TextMetrics shown = TextMetrics::of(c.text, fit.font, box.width(), fit.numberOfLines);
        EXPECT_EQ(all.lines == shown.lines, c.whole) << c.name;
        if (c.minimum > 0) {
            // What is shown fits the box; what is not ends in "…".
            EXPECT_LE(shown.size.height, box.height()) << c.name;
            // The fit switches to TruncateTail exactly when the text cannot be shown whole.
            EXPECT_EQ(fit.lineBreakMode == LineBreakMode::TruncateTail, !c.whole) << c.name;
            // The drawing sets it so: no ink above or below the box.
            const Frame frame = draw();
            // The region from y 60 to 180 covers the box (100 to 136) with 40 points above it and
            // 44 below, so any overflow would be caught.
            const auto ink = frame.ink({0, 60, 320, 120});
            ASSERT_TRUE(ink) << c.name;
            EXPECT_GE(ink->minY(), box.minY()) << c.name;
            EXPECT_LE(ink->maxY(), box.maxY()) << c.name;
        }
    }
}

TEST_F(RendererTest, ATextItsLineLimitCutsEndsInAnEllipsisWhateverItsBreakMode) {
    // Four lines' worth at this width; the label shows two.
    const std::string text =
        "快件已到达南山科技园网点，派件员王小明正在派件，电话一三八零零一三八零零零，请保持电话畅通，"
        "如有疑问请致电客服热线查询，谢谢";
    // Draws the label into a fresh window and returns the raw bytes of the whole frame, so two
    // drawings can be compared byte for byte.
    const auto drawn = [&](LineBreakMode mode, int lines) {
        window = std::make_shared<Window>(Rect{0, 0, 320, 120});
        window->setBackgroundColor(Color::white());
        auto label = add(std::make_shared<Label>(Rect{10, 20, 300, 40}));
        label->setFont(Font::systemFontOfSize(14));
        label->setNumberOfLines(lines);
        label->setLineBreakMode(mode);
        label->setText(text);
        const Frame frame = draw();
        const std::uint8_t* bytes = frame.pixels.data();
        // The frame takes stride x height bytes, row padding included.
        return std::vector<std::uint8_t>(bytes, bytes + frame.pixels.stride() * frame.pixels.height());
    };
    // Without a limit, the text needs more than 2 lines, so a limit of 2 really cuts it.
    ASSERT_GT(TextMetrics::of(text, Font::systemFontOfSize(14), 300, 0).lines, 2);
    const auto ellipsized = drawn(LineBreakMode::TruncateTail, 2);
    // The drawing depends on the line limit at all: more lines show more.
    ASSERT_TRUE(ellipsized != drawn(LineBreakMode::TruncateTail, 3));
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap, LineBreakMode::Clip}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Each of the other break modes, limited to 2 lines, must give the same bytes as
        // TruncateTail, so the cut line ends in "…" whatever the mode.
        EXPECT_TRUE(drawn(mode, 2) == ellipsized) << "the second line is cut without \"…\"";
    }
}

TEST_F(RendererTest, ATextWithLineBreaksKeepsToItsLineLimitAndEndsInAnEllipsisWhereCut) {
    // A server's text may carry line breaks; the limit counts the label's lines, not each paragraph's.
    const struct {
        std::string text;
        int lines;
        double height;
        bool whole;
    } cases[] = {
        {"派件员：王小明\n电话：13800138000", 1, 20, false},
        {"派件员：王小明\r\n电话：13800138000", 1, 20, false},
        {"快件已到达\n南山科技园网点\n派件员：王小明\n电话：13800138000", 2, 40, false},
        {"快件已到达南山科技园网点，派件员王小明正在派件\n电话：13800138000\n请保持电话畅通", 3, 60, false},
        {"快件已到达\n\n\n已签收", 2, 40, true},
        {"快件已到达\n已签收", 2, 40, true},
    };
    renderer.setRecordsTexts(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window = std::make_shared<Window>(Rect{0, 0, 320, 120});
        window->setBackgroundColor(Color::white());
        auto label = add(std::make_shared<Label>(Rect{10, 20, 200, c.height}));
        label->setFont(Font::systemFontOfSize(14));
        label->setNumberOfLines(c.lines);
        label->setText(c.text);
        draw(1);
        const auto& records = renderer.lastFrame().textRecords;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_LE(static_cast<int>(records[0].lines.size()), c.lines);
        EXPECT_EQ(records[0].whole, c.whole);
        EXPECT_EQ(records[0].ellipsized, !c.whole) << "a cut text ends in \"…\"";
        // The ink may reach at most one point below the label's bottom, which is 20 plus its
        // height.
        EXPECT_LE(records[0].ink.maxY(), 20 + c.height + 1) << "no line below the label";
        // Measuring with the same limit must agree with the drawing and stay within the limit.
        EXPECT_LE(TextMetrics::of(c.text, Font::systemFontOfSize(14), 200, c.lines).lines, c.lines);
    }
}

TEST_F(RendererTest, ASmallTreeIsDrawnWhereItsFramesSay) {
    box({10, 10, 100, 50}, Color::red());
    auto banner = add(std::make_shared<ImageView>(Rect{0, 80, 320, 120}));
    banner->setImage(Image::imageNamed("Bund.bundle/images/gga.png"));
    auto label = add(std::make_shared<Label>(Rect{20, 220, 100, 30}));
    label->setText("首页");
    auto button = add(std::make_shared<Button>(Rect{50, 280, 120, 44}));
    button->setBackgroundImage(Image::imageNamed("Bund.bundle/images/login_bt.png"), ControlState::Normal);
    button->setTitle(std::string("登陆"), ControlState::Normal);

    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const Frame f = draw(scale);
        // The pixel width is 320 times the scale: 320 at 1x and 640 at 2x.
        ASSERT_EQ(f.pixels.width(), static_cast<int>(320 * scale));
        // The coloured view, and just outside each of its edges.
        EXPECT_EQ(f.at(60, 35), kRed);
        // Each point lies one point outside an edge of the red box, which spans x 10 to 110 and y
        // 10 to 60.
        for (Point p : {Point{9, 35}, Point{111, 35}, Point{60, 9}, Point{60, 61}})
            EXPECT_EQ(f.at(p.x, p.y), kWhite);
        // The banner: the image's own pixels, 1:1 at 2x.
        if (scale == 2) {
            for (Point p : {Point{5, 85}, Point{160, 140}, Point{300, 195}}) {
                // A point p on the banner maps to image pixel (2x, 2(y - 80)). For example, (160,
                // 140) reads image pixel (320, 120).
                EXPECT_TRUE(near(f.at(p.x, p.y), pngPixel("gga.png", static_cast<int>(p.x * 2),
                                                          static_cast<int>((p.y - 80) * 2))))
                    << p << " " << show(f.at(p.x, p.y));
            }
        }
        EXPECT_EQ(f.at(160, 79), kWhite);
        EXPECT_EQ(f.at(160, 201), kWhite);
        // The label's ink stays inside its frame.
        auto ink = f.ink({0, 205, 320, 65});
        ASSERT_TRUE(ink.has_value());
        EXPECT_GE(ink->minX(), 20);
        EXPECT_LE(ink->maxX(), 120);
        EXPECT_GE(ink->minY(), 220);
        EXPECT_LE(ink->maxY(), 250);
        // The button: its background image stretched over it, its white title on top.
        EXPECT_TRUE(near(f.at(52, 283), pngPixel("login_bt.png", 10, 10), 8)) << show(f.at(52, 283));
        // x 49 lies just left of the button, which starts at 50.
        EXPECT_EQ(f.at(49, 300), kWhite);
        EXPECT_TRUE(f.any({70, 285, 80, 34}, [](Rgba c) { return c.r > 240 && c.g > 240 && c.b > 240; }));
        // Two images were drawn, the banner and the button's background, and neither was missing.
        EXPECT_EQ(renderer.lastFrame().images, 2);
        EXPECT_EQ(renderer.lastFrame().missingImages, 0);
    }
}

TEST_F(RendererTest, HiddenAlphaCornersClippingAndBorders) {
    auto hidden = box({0, 0, 50, 50}, Color::red());
    box({10, 10, 20, 20}, Color::blue(), hidden.get());
    // Hiding the parent also hides its blue subview, which the check at (20, 20) confirms.
    hidden->setHidden(true);

    // Half-transparent red over white gives r = 255 and g = b = 0.5 x 255, about 128, which is
    // what the check at (85, 25) expects.
    box({60, 0, 50, 50}, Color::red())->setAlpha(0.5);

    auto clipped = box({0, 100, 100, 100}, Color::blue());
    clipped->layer().setCornerRadius(20);
    clipped->layer().setMasksToBounds(true);
    // The green child covers window points 50 to 150 by 150 to 250. Its parent masks to bounds and
    // ends at x 100, so (120, 175) stays white.
    box({50, 50, 100, 100}, Color::green(), clipped.get());

    auto open = box({150, 100, 100, 100}, Color::blue());
    // The same child without clipping covers window points 200 to 300 by 150 to 250, which
    // includes (275, 225).
    box({50, 50, 100, 100}, Color::green(), open.get());

    auto bordered = box({0, 300, 100, 100}, Color::blue());
    bordered->layer().setBorderWidth(4);
    bordered->layer().setBorderColor(Color::red());
    // The red border is 4 points wide, drawn inside the bounds: y 301 is red and y 306 is blue. On
    // the right, x 98.5 lies within the border band from 96 to 100.
    bordered->layer().setCornerRadius(4);

    const Frame f = draw();
    EXPECT_EQ(f.at(5, 5), kWhite);
    EXPECT_EQ(f.at(20, 20), kWhite);  // the hidden view's subview
    EXPECT_TRUE(near(f.at(85, 25), Rgba{255, 128, 128, 255}, 2)) << show(f.at(85, 25));

    EXPECT_EQ(f.at(1, 101), kWhite);  // rounded corner cut away
    EXPECT_EQ(f.at(20, 150), kBlue);
    EXPECT_EQ(f.at(75, 175), kGreen);   // the child inside the parent
    EXPECT_EQ(f.at(120, 175), kWhite);  // the child beyond the parent, clipped
    EXPECT_EQ(f.at(275, 225), kGreen);  // without clipping the child shows beyond its parent

    EXPECT_EQ(f.at(50, 301), kRed);
    EXPECT_EQ(f.at(50, 306), kBlue);
    EXPECT_EQ(f.at(98.5, 350), kRed);
}

TEST_F(RendererTest, ImagesFollowTheContentMode) {
    // login_bt.png is an opaque 320 x 44 point bar; the view is a 100 x 100 square at (100, 300).
    struct Case {
        ContentMode mode;
        bool clips;
        std::vector<Point> image;
        std::vector<Point> blank;
    } cases[] = {
        {ContentMode::ScaleToFill, false, {{101, 301}, {199, 399}}, {{99, 350}, {201, 350}, {150, 401}}},
        {ContentMode::ScaleAspectFit, false, {{101, 350}, {199, 350}}, {{150, 340}, {150, 360}}},
        {ContentMode::ScaleAspectFill, false, {{20, 350}, {150, 301}}, {{150, 299}}},
        {ContentMode::ScaleAspectFill, true, {{150, 301}, {101, 399}}, {{20, 350}, {99, 350}}},
        {ContentMode::Center, false, {{20, 350}, {150, 330}}, {{150, 320}, {150, 380}}},
        {ContentMode::TopLeft, false, {{101, 301}, {300, 340}}, {{150, 350}, {99, 320}}},
        {ContentMode::BottomRight, false, {{199, 399}, {20, 360}}, {{150, 350}}},
    };
    // For ScaleAspectFill, the bar is scaled to 100 points tall and about 727 wide, centred at x
    // 150, so it reaches x 20 unless it is clipped. Center draws it at its own size, at x -10 to
    // 310 and y 328 to 372. TopLeft draws it at x 100 to 420 and y 300 to 344; BottomRight at x
    // -120 to 200 and y 356 to 400.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::white());
        auto view = add(std::make_shared<ImageView>(Rect{100, 300, 100, 100}));
        view->setImage(Image::imageNamed("Bund.bundle/images/login_bt.png"));
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        const Frame f = draw();
        for (Point p : c.image) EXPECT_NE(f.at(p.x, p.y), kWhite) << p;
        for (Point p : c.blank) EXPECT_EQ(f.at(p.x, p.y), kWhite) << p;
    }
}

TEST_F(RendererTest, AMissingImageDrawsNothingAndIsCounted) {
    auto view = add(std::make_shared<ImageView>(Rect{0, 0, 100, 100}));
    view->setImage(Image::imageNamed("Bund.bundle/images/no_such_image.png"));
    const Frame f = draw();
    EXPECT_EQ(f.at(50, 50), kWhite);
    // The missing image leaves white where it would have been, and the frame counts it.
    EXPECT_EQ(renderer.lastFrame().missingImages, 1);
}

TEST_F(RendererTest, ASecureFieldNeverDrawsItsText) {
    struct Case {
        std::string secret;
        std::string dots;
    } cases[] = {{"abc123", "••••••"}, {"密码12", "••••"}};
    for (const auto& c : cases) {
        auto field = add(std::make_shared<TextField>(Rect{20, 100, 280, 40}));
        field->setText(c.secret);
        const Frame plain = draw();
        EXPECT_TRUE(drew(c.secret));

        field->setSecureTextEntry(true);
        const Frame secure = draw();
        EXPECT_FALSE(drew(c.secret));
        EXPECT_TRUE(drew(c.dots));
        // Every text drawn is made only of the dot's bytes, so no part of the secret appears in
        // any drawn string.
        for (const auto& text : texts()) EXPECT_EQ(text.find_first_not_of("•"), std::string::npos) << text;
        // Only the field's own pixels change.
        EXPECT_NE(plain.ink({20, 100, 280, 40}), secure.ink({20, 100, 280, 40}));
        // Nothing is inked above or below the field's rows, from y 100 to 140.
        EXPECT_FALSE(secure.ink({0, 0, 320, 99}).has_value());
        EXPECT_FALSE(secure.ink({0, 141, 320, 427}).has_value());
        // The field is removed so that the next case starts from an empty window.
        field->removeFromSuperview();
    }
}

TEST_F(RendererTest, AnEmptyFieldShowsItsPlaceholderInItsColour) {
    auto field = add(std::make_shared<TextField>(Rect{20, 100, 280, 40}));
    field->setPlaceholder("请输入手机号码");
    field->setPlaceholderColor(Color::red());
    Frame f = draw();
    EXPECT_TRUE(drew("请输入手机号码"));
    // The red placeholder ink shows while the field is empty.
    EXPECT_TRUE(f.any({20, 100, 280, 40}, [](Rgba c) { return c.r > 200 && c.g < 80 && c.b < 80; }));

    field->setText("138");
    f = draw();
    EXPECT_FALSE(drew("请输入手机号码"));
    // Once the field has text, the placeholder is neither listed among the drawn texts nor found
    // as red pixels.
    EXPECT_FALSE(f.any({20, 100, 280, 40}, [](Rgba c) { return c.r > 200 && c.g < 80 && c.b < 80; }));
}

// A field that is not being edited shows its value whole, in a smaller font when that holds it, or
// ending in "…": never a character cut at the side of its text box.
TEST_F(RendererTest, AFieldShowsItsValueWholeOrEndingInAnEllipsis) {
    TextMetrics::installAsFontMeasurer();
    struct Restore {
        ~Restore() { Font::setMeasurer({}); }
    } restore;
    const std::string name = "欧阳娜娜·阿卜杜热合曼";
    const std::string email = "zhangsan.wangxiaoming2015@shenzhen-nanshan-example.com.cn";
    const std::string street = "广东省 深圳市 南山区 科技南路18号高新技术产业园区W1-A栋十八层1808室";
    struct Case {
        double width;
        std::string value;
        BorderStyle border;
        bool whole;
    } cases[] = {
        {170, "张三", BorderStyle::RoundedRect, true}, {170, name, BorderStyle::RoundedRect, true},
        {225, name, BorderStyle::RoundedRect, true},   {120, name, BorderStyle::None, true},
        {100, name, BorderStyle::None, false},         {170, email, BorderStyle::RoundedRect, false},
        {264, email, BorderStyle::RoundedRect, false}, {250, street, BorderStyle::None, false},
        {300, street, BorderStyle::Line, false},       {90, "13800138000", BorderStyle::Bezel, true},
    };
    for (const Case& c : cases) {
        const std::string where = c.value + " in " + std::to_string(c.width);
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->setBackgroundColor(Color::white());
        auto field = add(std::make_shared<TextField>(Rect{10, 100, c.width, 40}));
        field->setBorderStyle(c.border);
        field->setFont(Font::systemFontOfSize(16));
        field->setEnabled(false);
        field->setText(c.value);
        const Frame frame = draw();
        ASSERT_TRUE(drew(c.value)) << where;
        // textRect is in the field's own coordinates; offsetting it by the field's origin (10,
        // 100) gives window points.
        const Rect box = field->textRect().offsetBy(10, 100);
        // A character cut by the box leaves ink at its side; a whole text or "…" ends before it.
        EXPECT_FALSE(frame.any({box.maxX() - 1, box.minY() + 4, 1, box.height() - 8}, isInk)) << where;
        // Some ink in the first 20 points shows that the text was drawn at all.
        EXPECT_TRUE(frame.any({box.minX(), box.minY(), 20, box.height()}, isInk)) << where;

        const Label::TextFit fit = field->textFit();
        EXPECT_GE(fit.font.pointSize(), 10) << where;
        // The value counts as whole when, measured unwrapped in the fit's font, it is no wider
        // than the box.
        const bool whole = TextMetrics::of(c.value, fit.font).size.width <= box.width();
        EXPECT_EQ(whole, c.whole) << where;
        // A field's fit always uses TruncateTail, so a value that does not fit ends in "…".
        EXPECT_EQ(fit.lineBreakMode, LineBreakMode::TruncateTail) << where;
        if (!whole) {
            // A value that is not shown whole has gone down to the smallest size, 10 points.
            EXPECT_EQ(fit.font.pointSize(), 10) << where;
        }
    }
}

// While a long value is typed into, it is set in the field's own font with its end, and the caret after
// it, in view; once the field is left, it is fitted again.
TEST_F(RendererTest, AFieldBeingEditedKeepsItsEndInView) {
    TextMetrics::installAsFontMeasurer();
    struct Restore {
        ~Restore() { Font::setMeasurer({}); }
    } restore;
    auto field = add(std::make_shared<TextField>(Rect{10, 100, 170, 40}));
    field->setBorderStyle(BorderStyle::RoundedRect);
    field->setFont(Font::systemFontOfSize(16));
    field->setText("欧阳娜娜·阿卜杜热合曼");
    const Rect box = field->textRect().offsetBy(10, 100);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(field->insertText("曼"));
    // While the field is being edited, the fit keeps the field's own 16-point font rather than
    // shrinking it.
    EXPECT_EQ(field->textFit().font, field->font());
    Frame frame = draw();
    // The caret stands at the box's right side, the last character just before it.
    EXPECT_TRUE(frame.any({box.maxX() - 2, box.minY() + 8, 2, box.height() - 16},
                          [](Rgba c) { return c.b > 200 && c.r < 60; }));
    // The last character's ink lies in the 16 points just left of the caret.
    EXPECT_TRUE(frame.any({box.maxX() - 18, box.minY(), 16, box.height()}, isInk));

    ASSERT_TRUE(field->resignFirstResponder());
    // Once the field is left, the fit shrinks the font below 16 points again.
    EXPECT_LT(field->textFit().font.pointSize(), 16);
    frame = draw();
    EXPECT_FALSE(frame.any({box.maxX() - 1, box.minY() + 4, 1, box.height() - 8}, isInk));
}

// Nothing dark beyond the rounded corners of the rectangle r (window points): there the parent shows.
void expectNothingDarkBeyondTheCorners(const Frame& f, const Rect& r, double radius) {
    // One device pixel, in points. The loops sample at pixel centres, half a pixel in from the
    // corner.
    const double pixel = 1 / f.scale;
    for (const Point centre :
         {Point{r.minX() + radius, r.minY() + radius}, Point{r.maxX() - radius, r.minY() + radius},
          Point{r.minX() + radius, r.maxY() - radius}, Point{r.maxX() - radius, r.maxY() - radius}}) {
        // Each corner's square runs from the rectangle's edge to the corner circle's centre, so
        // the right and bottom squares start at the centre's coordinate.
        const double left = centre.x < r.midX() ? r.minX() : centre.x;
        const double top = centre.y < r.midY() ? r.minY() : centre.y;
        for (double y = top + pixel / 2; y < top + radius; y += pixel) {
            for (double x = left + pixel / 2; x < left + radius; x += pixel) {
                // Samples within half a pixel of the radius are skipped, since that is the
                // antialiased edge of the rounded shape.
                if (std::hypot(x - centre.x, y - centre.y) < radius + pixel / 2) continue;
                const Rgba c = f.at(x, y);
                // Beyond the curve, each sample must have some channel above 120, so no dark
                // border pixel may be drawn there.
                EXPECT_GT(std::max({c.r, c.g, c.b}), 120)
                    << "dark at (" << x << ", " << y << "): " << show(c);
            }
        }
    }
}

// A pixel counts as dark when every channel is below 60.
bool isDark(Rgba c) { return std::max({c.r, c.g, c.b}) < 60; }

// The search fields of the waybill and site searches: a line border style under a white border of the
// layer, rounded. One border shows, rounded: the white one, and nothing dark beyond its corners.
TEST_F(RendererTest, AFieldWithARoundedLayerBorderShowsOneRoundedBorder) {
    for (const char* file : {"SiteSearchViewController", "FindBillViewController"}) {
        SCOPED_TRACE(file);
        auto nib = Nib::nibWithNibName(file);
        ASSERT_TRUE(nib);
        auto root = nib->instantiate(nullptr);
        ASSERT_TRUE(root);
        window = std::make_shared<Window>(Rect{0, 0, 320, 568});
        window->addSubview(root);
        TextField* field = nullptr;
        std::function<void(View&)> find = [&](View& view) {
            // The search is depth-first and every match overwrites field, so the last Line-style
            // field in the tree is the one checked.
            if (auto* f = dynamic_cast<TextField*>(&view); f && f->borderStyle() == BorderStyle::Line)
                field = f;
            for (const auto& sub : view.subviews()) find(*sub);
        };
        find(*root);
        ASSERT_NE(field, nullptr);
        ASSERT_GT(field->layer().cornerRadius(), 0);
        // The field's bounds are converted to window points, because
        // expectNothingDarkBeyondTheCorners reads the frame in window points.
        const Rect r = field->convertRectToView(field->bounds(), nullptr);
        const Frame f = draw();
        expectNothingDarkBeyondTheCorners(f, r, field->layer().cornerRadius());
        // A quarter point inside the top edge is white: the layer's white border covers the line
        // border beneath it.
        EXPECT_EQ(f.at(r.midX(), r.minY() + 0.25), kWhite);
    }

    // Without a border of the layer, the line border shows, following the rounded corners.
    window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::white());
    auto field = add(std::make_shared<TextField>(Rect{20, 100, 200, 34}));
    field->setBorderStyle(BorderStyle::Line);
    field->layer().setCornerRadius(6);
    const Frame f = draw();
    expectNothingDarkBeyondTheCorners(f, {20, 100, 200, 34}, 6);
    // Without the layer's border, the line border is dark at the top edge (y 100.25) and at the
    // left edge (x 20.25).
    EXPECT_TRUE(isDark(f.at(120, 100.25))) << show(f.at(120, 100.25));
    EXPECT_TRUE(isDark(f.at(20.25, 117))) << show(f.at(20.25, 117));
}

TEST_F(RendererTest, AnAlertIsDrawnAboveEverythingOverADimmedScreen) {
    box({0, 0, 320, 100}, Color::red());
    auto label = add(std::make_shared<Label>(Rect{20, 500, 280, 30}));
    label->setText("首页");
    auto alert =
        std::make_shared<AlertView>("提示", "网络连接失败,请查看网络是否连接正常！", nullptr, "确定");
    alert->show();
    // The layout is computed for the 320 x 568 screen, which gives the box, title and button
    // positions that the checks use.
    const AlertLayout layout = AlertLayout::of(*alert, {320, 568});

    const Frame f = draw();
    // The dimming keeps 60 percent of each colour. Red becomes (153, 0, 0), as here, and white
    // becomes 153 grey.
    EXPECT_TRUE(near(f.at(5, 5), Rgba{153, 0, 0, 255})) << show(f.at(5, 5));
    EXPECT_TRUE(near(f.at(5, 300), Rgba{153, 153, 153, 255})) << show(f.at(5, 300));
    // Just inside the box's left side, the alert's light grey background shows.
    EXPECT_TRUE(near(f.at(layout.box.minX() + 4, layout.box.midY()), Rgba{247, 247, 247, 255}))
        << show(f.at(layout.box.minX() + 4, layout.box.midY()));
    EXPECT_TRUE(layout.box.contains(layout.title.center()));
    EXPECT_TRUE(layout.box.contains(layout.buttons.at(0).center()));
    // The alert's texts come last: they are painted over the screen's.
    const std::vector<std::string> last(texts().end() - 3, texts().end());
    EXPECT_EQ(last, (std::vector<std::string>{"提示", "网络连接失败,请查看网络是否连接正常！", "确定"}));
    EXPECT_EQ(renderer.lastFrame().unknownGlyphs, 0);

    // Only the newest of two alerts is drawn.
    auto second = std::make_shared<AlertView>("第二", "", nullptr, "");
    second->show();
    draw();
    EXPECT_TRUE(drew("第二"));
    EXPECT_FALSE(drew("提示"));

    // Both alerts are dismissed, newest first, after which the screen is drawn with no dimming.
    second->dismissWithClickedButtonIndex(0, false);
    alert->dismissWithClickedButtonIndex(0, false);
    const Frame after = draw();
    EXPECT_EQ(after.at(5, 5), kRed);
    EXPECT_EQ(after.at(5, 300), kWhite);
}

TEST_F(RendererTest, AScrollOffsetMovesTheContentInsideItsFrame) {
    auto scroll = add(std::make_shared<ScrollView>(Rect{0, 100, 320, 200}));
    // The content is 640 x 600 points inside a frame 320 x 200 points tall, starting at y 100.
    scroll->setContentSize({640, 600});
    // The red strip sits at content y 300. At offset 0 the frame shows content y 0 to 200, so the
    // strip is out of view.
    box({0, 300, 320, 50}, Color::red(), scroll.get());
    box({320, 0, 320, 200}, Color::blue(), scroll.get());

    Frame f = draw();
    // y 425 lies below the scroll view, which ends at 300; the strip must not spill there.
    EXPECT_EQ(f.at(160, 425), kWhite);  // below the scroll view: cut off
    EXPECT_EQ(f.at(160, 150), kWhite);

    scroll->setContentOffset({0, 250});
    f = draw();
    // At offset 250, content y 300 to 350 appears at window y 150 to 200, so 175 is red and 140
    // and 205 are white.
    EXPECT_EQ(f.at(160, 175), kRed);
    EXPECT_EQ(f.at(160, 140), kWhite);
    EXPECT_EQ(f.at(160, 205), kWhite);

    scroll->setContentOffset({320, 0});  // the second page of a banner
    f = draw();
    // At offset x 320, the blue box at content x 320 to 640 fills the whole frame, from window x 0
    // to 320 and y 100 to 300.
    EXPECT_EQ(f.at(1, 101), kBlue);
    EXPECT_EQ(f.at(319, 299), kBlue);
    EXPECT_EQ(f.at(160, 301), kWhite);
}

TEST_F(RendererTest, LabelsAlignWrapAndClipTheirText) {
    struct Case {
        TextAlignment alignment;
        double expectedMid;
    } cases[] = {
        {TextAlignment::Left, 20 + 17}, {TextAlignment::Center, 160}, {TextAlignment::Right, 300 - 17}};
    for (const auto& c : cases) {
        auto label = add(std::make_shared<Label>(Rect{20, 100, 280, 40}));
        label->setText("首页");
        label->setTextAlignment(c.alignment);
        auto ink = draw().ink({0, 90, 320, 60});
        ASSERT_TRUE(ink.has_value());
        EXPECT_NEAR(ink->midX(), c.expectedMid, 3);
        EXPECT_NEAR(ink->midY(), 120, 3);  // centred vertically
        // The label is removed so that the next alignment's ink is measured alone.
        label->removeFromSuperview();
    }

    const std::string longText = "禁寄物品是指国家法律、法规禁止寄递的物品，主要包括：";
    auto twoLines = add(std::make_shared<Label>(Rect{20, 200, 150, 200}));
    twoLines->setText(longText);
    twoLines->setFont(Font::boldSystemFontOfSize(15));
    twoLines->setNumberOfLines(2);
    twoLines->setLineBreakMode(LineBreakMode::WordWrap);
    auto ink2 = draw().ink({0, 190, 320, 220});
    ASSERT_TRUE(ink2.has_value());
    twoLines->setNumberOfLines(0);
    auto inkAll = draw().ink({0, 190, 320, 220});
    ASSERT_TRUE(inkAll.has_value());
    // With the 15-point font, two lines should be between 22.5 and 42 points tall.
    EXPECT_GT(ink2->height(), 15 * 1.5);
    EXPECT_LT(ink2->height(), 15 * 2.8);
    // Without a limit, at least 15 more points of ink appear, so a third line was drawn.
    EXPECT_GT(inkAll->height(), ink2->height() + 15);
    // The wrapped ink stays within the label's right edge at x 170.
    EXPECT_LE(inkAll->maxX(), 170);

    // A label too short for its line shows it centred on the label, standing out above and below as an
    // unclipped label does, but cut at its sides.
    twoLines->removeFromSuperview();
    auto shortLabel = add(std::make_shared<Label>(Rect{20, 450, 100, 4}));
    shortLabel->setText(longText);
    shortLabel->setFont(Font::systemFontOfSize(10));
    shortLabel->setLineBreakMode(LineBreakMode::Clip);
    auto ink3 = draw().ink({0, 420, 320, 60});
    ASSERT_TRUE(ink3.has_value());
    EXPECT_GE(ink3->minX(), 20);
    EXPECT_LE(ink3->maxX(), 120);
    // The 4-point label spans y 450 to 454, so its line is centred at 452. The line stands out
    // above and below the label, with ink more than 6 points tall.
    EXPECT_NEAR(ink3->midY(), 452, 2);
    EXPECT_GT(ink3->height(), 6);
}

TEST_F(RendererTest, ButtonsShowTheirStateAndInsets) {
    auto button = add(std::make_shared<Button>(Rect{20, 100, 280, 44}));
    button->setBackgroundColor(Color::black());
    button->setTitle(std::string("登陆"), ControlState::Normal);
    button->setTitleColor(Color::white(), ControlState::Normal);
    button->setTitleColor(Color::red(), ControlState::Highlighted);
    // Only the highlighted title is red, so reddish pixels show which state was drawn.
    auto reddish = [](Rgba c) { return c.r > 150 && c.g < 60 && c.b < 60; };

    Frame f = draw();
    EXPECT_FALSE(f.any({20, 100, 280, 44}, reddish));
    // The ink is measured against the button's black background; against white, the whole button
    // would count as ink.
    const auto centred = f.ink({20, 100, 280, 44}, kBlack);
    ASSERT_TRUE(centred.has_value());
    // The button spans x 20 to 300, so a centred title has its middle at 160.
    EXPECT_NEAR(centred->midX(), 160, 3);

    button->setHighlighted(true);
    f = draw();
    EXPECT_TRUE(f.any({20, 100, 280, 44}, reddish));

    button->setHighlighted(false);
    button->setContentEdgeInsets({0, 100, 0, 0});
    f = draw();
    const auto shifted = f.ink({20, 100, 280, 44}, kBlack);
    ASSERT_TRUE(shifted.has_value());
    // A left inset of 100 narrows the content area to x 120 to 300, which puts the title's middle
    // at 210.
    EXPECT_NEAR(shifted->midX(), 210, 3);
}

// The app's bar paints its image over itself in its drawing hook.
class ImageBar : public NavigationBar {
  public:
    using NavigationBar::NavigationBar;
    // Records whether a draw context was current during drawRect, then paints the image over the
    // whole rect.
    void drawRect(const Rect& rect) override {
        seenContext = DrawContext::current() != nullptr;
        if (auto image = Image::imageNamed("Bund.bundle/images/login_bt.png")) image->drawInRect(rect);
    }
    bool seenContext = false;
};

TEST_F(RendererTest, ADrawingHookPaintsInTheViewsCoordinates) {
    auto bar = add(std::make_shared<ImageBar>(Rect{0, 20, 320, 44}));
    // This child stands 40 points above the bar, from window y -20 to 20, so the point (5, 5)
    // shows it black.
    box({0, -40, 320, 40}, Color::black(), bar.get());  // the strip above the bar
    auto item = std::make_shared<NavigationItem>();
    auto title = std::make_shared<Label>(Rect{0, 0, 180, 20});
    title->setText("登陆");
    title->setTextColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    item->setTitleView(title);
    bar->setItems({item});

    const Frame f = draw();
    EXPECT_TRUE(bar->seenContext);
    // The draw context is current only while drawing; none is left once the frame is done.
    EXPECT_EQ(DrawContext::current(), nullptr);
    EXPECT_EQ(f.at(5, 5), kBlack);
    EXPECT_TRUE(near(f.at(5, 25), pngPixel("login_bt.png", 10, 10), 8)) << show(f.at(5, 25));
    // y 65 lies just below the bar, which ends at 64.
    EXPECT_EQ(f.at(5, 65), kWhite);
    EXPECT_TRUE(drew("登陆"));
}

struct PurplePins : Object, MapViewDelegate {
    std::shared_ptr<AnnotationView> viewForAnnotation(
        MapView&, const std::shared_ptr<Annotation>& annotation) override {
        // Each annotation gets a new purple pin that can show a callout.
        auto pin = std::make_shared<PinAnnotationView>(annotation, "pin");
        pin->setCanShowCallout(true);
        pin->setPinColor(PinColor::Purple);
        return pin;
    }
};

// The callout's box in window coordinates: the one subview of a pin view that shows it.
Rect calloutBox(const AnnotationView& pin) {
    // Returns an empty rect when no callout is shown or the pin does not have exactly one subview;
    // the callers assert that it is not empty.
    if (!pin.isCalloutShown() || pin.subviews().size() != 1) return {};
    const View& callout = *pin.subviews().front();
    return callout.convertRectToView(callout.bounds(), nullptr);
}

// Counts UTF-8 characters by skipping continuation bytes (those of the form 10xxxxxx). "蛇口网点" is
// 12 bytes and 4 characters.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST_F(RendererTest, ATappedPinShowsItsCalloutAboveItAndOverThePinsAround) {
    auto pins = std::make_shared<PurplePins>();
    auto map = add(std::make_shared<MapView>(Rect{0, 40, 320, 480}));
    map->setDelegate(pins.get());
    map->setCenterCoordinate({22.55, 113.95}, false);
    auto a = std::make_shared<PointAnnotation>();
    a->setCoordinate({22.55, 113.95});  // tip at the map's middle: window (160, 280)
    a->setTitle("蛇口网点");
    a->setSubtitle("工业八路");
    // Added later, so drawn over the first pin's callout unless the tap lifts that pin.
    auto b = std::make_shared<PointAnnotation>();
    b->setCoordinate(map->coordinateForPoint({172, 204}));  // head at window (164..180, 220..236)
    map->addAnnotations({a, b});
    window->layoutIfNeeded();
    const Rgba purple{140, 60, 200, 255};

    const Frame before = draw();
    // Before the tap, the second pin's head at (172, 228) shows purple.
    EXPECT_TRUE(near(before.at(172, 228), purple)) << show(before.at(172, 228));

    // The tap lands 12 points above a's tip at (160, 280), on its head. A view must take it.
    ASSERT_NE(window->sendTap({160, 268}), nullptr);
    const Frame f = draw();
    EXPECT_TRUE(near(f.at(160, 264), purple)) << show(f.at(160, 264));
    // The callout: a white box just above the pin, over the other pin, with the title and subtitle in it.
    const Rect box = calloutBox(*map->viewForAnnotation(*a));
    ASSERT_FALSE(box.isEmpty());
    // The callout stands above the pin, ending at y 256 or higher, and is centred on the tip's x
    // of 160.
    EXPECT_LE(box.maxY(), 256);
    EXPECT_DOUBLE_EQ(box.midX(), 160);
    EXPECT_EQ(f.at(box.minX() + 2, box.minY() + 2), kWhite);
    // The second pin's head is now covered by the callout's white, so the tapped pin was drawn
    // above it.
    EXPECT_EQ(f.at(172, 228), kWhite);
    const auto text = f.ink(box);
    ASSERT_TRUE(text);
    // The callout's text ink stays inside the box's sides.
    EXPECT_GT(text->minX(), box.minX());
    EXPECT_LT(text->maxX(), box.maxX());
    EXPECT_TRUE(drew("蛇口网点"));
    EXPECT_TRUE(drew("工业八路"));

    // A tap on the map closes it again.
    window->sendTap({20, 500});
    // A tap elsewhere on the map closes the callout, and the point in its box returns to its
    // colour before the tap.
    EXPECT_EQ(draw().at(box.minX() + 2, box.minY() + 2), before.at(box.minX() + 2, box.minY() + 2));
}

// A long place name and address at every phone width and wherever the pin stands: each is one line of the
// callout, whole or ending in "…", and every line lies inside the callout's box, the box inside the map.
TEST_F(RendererTest, ACalloutDrawsEveryLineInsideItsBoxAndItsBoxInsideTheMap) {
    // Layout measures as the drawing does, as in the app's window.
    TextMetrics::installAsFontMeasurer();
    struct Restore {
        ~Restore() { Font::setMeasurer({}); }
    } restore;
    const std::string longName = "鹭程快递深圳市南山区粤海街道科技园高新技术产业园区西区一号楼网点服务总部";
    const std::string longAddress =
        "广东省深圳市南山区粤海街道科技南路十八号高新技术产业园区西区一号楼A栋十八层一八零八室前台转交张三先"
        "生收件请提前来电联系";
    const struct Texts {
        std::string title;
        std::string subtitle;
    } texts[] = {
        {longName, longAddress}, {longName, "工业八路"}, {"蛇口网点", longAddress}, {"蛇口网点", "工业八路"}};
    const Font font = Font::systemFontOfSize(12);
    // Only the map's y (64) and height (400) are taken from this rect; the width comes from each
    // phone width.
    const Rect mapFrame{0, 64, 0, 400};
    for (double width : {320.0, 375.0, 414.0}) {
        // Tips near each edge and in the middle, in the map's coordinates.
        const Point tips[] = {{width / 2, 20}, {width / 2, 200}, {6, 200}, {width - 6, 380}, {10, 4}};
        for (const Texts& t : texts) {
            for (Point tip : tips) {
                SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " wide, tip at " +
                             std::to_string(tip.x) + ", " + std::to_string(tip.y) + ": " + t.title + " / " +
                             t.subtitle);
                window = std::make_shared<Window>(Rect{0, 0, width, 568});
                window->setBackgroundColor(Color::white());
                auto pins = std::make_shared<PurplePins>();
                auto map = add(std::make_shared<MapView>(Rect{0, mapFrame.y(), width, mapFrame.height()}));
                map->setDelegate(pins.get());
                auto a = std::make_shared<PointAnnotation>();
                a->setCoordinate(map->coordinateForPoint(tip));
                a->setTitle(t.title);
                a->setSubtitle(t.subtitle);
                map->addAnnotation(a);
                window->layoutIfNeeded();
                // The pin is laid out before the callout is opened, and laid out again so the
                // callout has its place before it is measured.
                map->selectAnnotation(a);
                window->layoutIfNeeded();
                const auto pin = map->viewForAnnotation(*a);
                const Rect box = calloutBox(*pin);
                ASSERT_FALSE(box.isEmpty());
                const Rect mapArea = map->convertRectToView(map->bounds(), nullptr);
                // The box must lie wholly within the map's area in window points, whatever the
                // tip's position.
                EXPECT_TRUE(box.minX() >= mapArea.minX() && box.maxX() <= mapArea.maxX() &&
                            box.minY() >= mapArea.minY() && box.maxY() <= mapArea.maxY())
                    << box.x() << ", " << box.y() << ", " << box.width() << " x " << box.height();
                const Frame f = draw();

                // No text ink on the map outside the box (the pin itself aside): text is dark, the map's
                // ground and grid and the purple head are light or coloured.
                const Rect head = pin->convertRectToView(pin->bounds(), nullptr);
                const auto textInk = [](Rgba c) { return std::max({c.r, c.g, c.b}) < 170; };
                // Half-point steps visit every device pixel at scale 2.
                for (double y = mapArea.minY(); y < mapArea.maxY(); y += 0.5) {
                    for (double x = mapArea.minX(); x < mapArea.maxX(); x += 0.5) {
                        const bool inBox =
                            x >= box.minX() && x < box.maxX() && y >= box.minY() && y < box.maxY();
                        const bool onPin =
                            x >= head.minX() && x < head.maxX() && y >= head.minY() && y < head.maxY();
                        if (inBox || onPin || !textInk(f.at(x, y))) continue;
                        ADD_FAILURE() << "text outside the callout at " << x << ", " << y;
                        // Only the first stray pixel is reported: setting y to the end stops the
                        // outer loop once break leaves the inner one.
                        y = mapArea.maxY();
                        break;
                    }
                }
                // Both lines are drawn, side by side with nothing but the box around them.
                const auto ink = f.ink(box);
                ASSERT_TRUE(ink);
                // At least 1.5 times the 12-point size (18 points) of ink means that both lines
                // were drawn.
                EXPECT_GE(ink->height(), font.pointSize() * 1.5);

                // A line too wide for the map ends in "…": fewer glyphs than characters.
                const double room = box.width() - 16;
                const bool titleCut = TextMetrics::of(t.title, font).size.width > room;
                const bool subtitleCut = TextMetrics::of(t.subtitle, font).size.width > room;
                const std::size_t whole = characters(t.title) + characters(t.subtitle);
                const auto glyphs = static_cast<std::size_t>(renderer.lastFrame().glyphs);
                EXPECT_EQ(renderer.lastFrame().unknownGlyphs, 0);
                if (titleCut || subtitleCut) {
                    // A cut line is drawn with fewer glyphs than the two texts have characters; an
                    // uncut pair must match them exactly.
                    EXPECT_LT(glyphs, whole);
                } else {
                    EXPECT_EQ(glyphs, whole);
                }
                // At every width and tip, a line is cut exactly when the case uses the long name
                // or the long address.
                EXPECT_EQ(titleCut || subtitleCut, t.title == longName || t.subtitle == longAddress);
            }
        }
    }
}

struct NumberedRows : TableViewDataSource {
    // Thirty rows, far more than fit on the screen at 44 points each, with one header.
    long numberOfRowsInSection(TableView&, long) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel().setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, long) override { return "全部运单"; }
};

TEST_F(RendererTest, ATableShowsTheRowsInSightWithSeparatorsAndHeaders) {
    auto table = add(std::make_shared<TableView>(Rect{0, 0, 320, 568}, TableViewStyle::Plain));
    NumberedRows rows;
    table->setDataSource(&rows);
    table->setRowHeight(44);
    window->layoutIfNeeded();
    // value() throws when the row has no rect, which stops the test.
    const Rect row0 = table->rectForRowAtIndexPath({0, 0}).value();

    Frame f = draw();
    EXPECT_TRUE(drew("全部运单"));
    EXPECT_TRUE(drew("第0行"));
    // Row 29 lies far below the screen, so it is not drawn: only rows in sight are.
    EXPECT_FALSE(drew("第29行"));
    EXPECT_EQ(renderer.lastFrame().unknownGlyphs, 0);
    // The separator under row 0 starts at the table's inset.
    EXPECT_EQ(f.at(5, row0.maxY() - 0.25), kWhite);
    EXPECT_NE(f.at(100, row0.maxY() - 0.25), kWhite);
    EXPECT_EQ(f.at(100, row0.midY()), kWhite);

    // The offset scrolls twenty rows on from row 0, bringing rows 20 to 29 into view and row 0 out
    // of it.
    table->setContentOffset({0, row0.minY() + 44 * 20});
    f = draw();
    EXPECT_TRUE(drew("第20行"));
    EXPECT_TRUE(drew("第29行"));
    EXPECT_FALSE(drew("第0行"));
}

TEST_F(RendererTest, PageDotsAndSwitchesShowTheirState) {
    auto dots = add(std::make_shared<PageControl>(Rect{110, 100, 100, 20}));
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    // A white level of 0.5 comes out as opaque grey 128 over the white window, which is what the
    // checks at x 144 and 176 expect.
    dots->setPageIndicatorTintColor(Color::white(0.5));
    dots->setCurrentPageIndicatorTintColor(Color::blue());
    auto on = add(std::make_shared<Switch>(Rect{20, 200, 51, 31}));
    on->setOn(true);
    auto off = add(std::make_shared<Switch>(Rect{120, 200, 51, 31}));

    const Frame f = draw();
    // The current page, 1, is the middle dot at x 160. The other dots are 16 points to either
    // side, with white between them at x 152.
    EXPECT_EQ(f.at(160, 110), kBlue);
    EXPECT_TRUE(near(f.at(144, 110), Rgba{128, 128, 128, 255}, 2));
    EXPECT_TRUE(near(f.at(176, 110), Rgba{128, 128, 128, 255}, 2));
    EXPECT_EQ(f.at(152, 110), kWhite);

    const Rgba onTrack = f.at(24, 215), offTrack = f.at(124, 215);
    // The switch that is on has a green track; the one that is off shows white at the same point.
    EXPECT_TRUE(onTrack.g > 150 && onTrack.r < 150) << show(onTrack);
    EXPECT_EQ(offTrack, kWhite);
    // The knob sits at the right end when on.
    EXPECT_EQ(f.at(60, 215), kWhite);
    dots->setHidesForSinglePage(true);
    dots->setNumberOfPages(1);
    // With hidesForSinglePage set and only one page, no dots are drawn.
    EXPECT_EQ(draw().at(160, 110), kWhite);
}

// A view that paints state of its own in drawRect() and asks for a redraw when it changes.
class Lamp : public View {
  public:
    using View::View;
    // Draws only while a draw context is current, filling the rect yellow when lit and black
    // otherwise.
    void drawRect(const Rect& rect) override {
        if (auto* context = DrawContext::current())
            context->fillRect(rect, lit ? Color::rgb255(255, 200, 0) : Color::black());
    }
    bool lit = false;
};

// Returns -1 when the sizes differ, and otherwise the number of pixels that are not equal.
int differingPixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return count;
}

// Each step changes the tree, brings a kept frame up to date with renderChanges() and compares it with a
// whole new frame: every pixel must agree, and only part of the frame may have been drawn again.
TEST_F(RendererTest, RedrawingOnlyTheChangesGivesTheWholeFrameExactly) {
    auto note = add(std::make_shared<Label>(Rect{20, 40, 200, 20}));
    note->setText("短");
    note->setNumberOfLines(0);
    auto panel = box({20, 100, 100, 100}, Color::rgb255(200, 220, 255));
    // The red child reaches 10 points left of the panel and 20 below it, so changes to it affect
    // pixels outside the panel.
    auto inner = box({-10, 60, 60, 60}, Color::red(), panel.get());  // reaches out of the panel
    auto toggle = add(std::make_shared<Switch>(Rect{200, 100, 51, 31}));
    auto picture = add(std::make_shared<ImageView>(Rect{200, 200, 20, 20}));
    picture->setContentMode(ContentMode::Center);  // the image is larger than the view and spills over
    picture->setImage(Image::imageNamed("Bund.bundle/images/homepage_item_1.png"));
    auto lamp = add(std::make_shared<Lamp>(Rect{260, 40, 40, 40}));
    auto strip = add(std::make_shared<ScrollView>(Rect{0, 300, 320, 100}));
    strip->setContentSize({960, 100});
    for (int page = 0; page < 3; ++page)
        box({320.0 * page + 10, 10, 300, 80}, Color::white(0.2 + 0.3 * page), strip.get());
    auto caption = add(std::make_shared<Label>(Rect{20, 20, 200, 30}), strip.get());
    caption->setText("第一页");

    // 640 x 1136 is the 320 x 568 window at scale 2. The first renderChanges into an empty buffer
    // has to draw all of it.
    PixelBuffer kept(640, 1136);
    ASSERT_EQ(renderer.renderChanges(*window, kept, 2), (std::vector<PixelRect>{{0, 0, 640, 1136}}));

    std::shared_ptr<AlertView> alert;
    struct Step {
        const char* name;
        std::function<void()> change;
        // Sets how much each step may redraw: nothing, less than a third of the frame, or the
        // whole frame.
        enum { Part, Whole, Nothing } drawn = Part;
    } steps[] = {
        {"nothing changed", [] {}, Step::Nothing},
        {"label text grows past its frame",
         [&] {
             note->setText(
                 "一段很长的说明文字，折成好几行以后高出了标签的上下两边，要画到标签外面去，一直写到这里为"
                 "止");
         }},
        {"label text shrinks back", [&] { note->setText("短"); }},
        {"switch toggled", [&] { toggle->setOn(true); }},
        {"view hidden", [&] { inner->setHidden(true); }},
        {"view shown", [&] { inner->setHidden(false); }},
        {"panel half transparent", [&] { panel->setAlpha(0.5); }},
        {"view moved",
         [&] {
             // Moving the view uncovers its old place and covers its new one, and both must be
             // redrawn.
             panel->setFrame({40, 120, 100, 100});
         }},
        {"view brought to front", [&] { window->bringSubviewToFront(*panel); }},
        {"image swapped",
         [&] { picture->setImage(Image::imageNamed("Bund.bundle/images/homepage_item_2.png")); }},
        {"own drawing marked",
         [&] {
             lamp->lit = true;
             // lit is a plain field that the view does not watch, so the change is marked with
             // setNeedsDisplay.
             lamp->setNeedsDisplay();
         }},
        {"content scrolled",
         [&] {
             // 137.5 points is 275 device pixels at scale 2.
             strip->setContentOffset({137.5, 0});
         }},
        {"view removed", [&] { inner->removeFromSuperview(); }},
        {"alert opened",
         [&] {
             alert = std::make_shared<AlertView>("提示", "请输入12位单号!", nullptr, "OK",
                                                 std::vector<std::string>{});
             alert->show();
         },
         Step::Whole},
        {"alert closed", [&] { alert->tapButton(0); }, Step::Whole},
    };
    for (const Step& step : steps) {
        step.change();
        // renderChanges returns the pixel rects it drew again into kept.
        const std::vector<PixelRect> areas = renderer.renderChanges(*window, kept, 2);
        // A fresh renderer draws the whole window from scratch, giving the reference frame.
        Renderer fresh;
        EXPECT_EQ(differingPixels(kept, fresh.renderWindow(*window, 2)), 0) << step.name;
        long drawn = 0;
        for (const PixelRect& a : areas) drawn += static_cast<long>(a.width) * a.height;
        switch (step.drawn) {
            case Step::Nothing:
                EXPECT_TRUE(areas.empty()) << step.name;
                break;
            case Step::Part:
                EXPECT_GT(drawn, 0) << step.name;
                // A part redraw must cover less than 242,346 pixels, a third of 727,040.
                EXPECT_LT(drawn, 640L * 1136 / 3) << step.name;
                break;
            case Step::Whole:
                // Opening or closing an alert changes the dimming over the whole screen, so the
                // whole frame is drawn again.
                EXPECT_EQ(areas, (std::vector<PixelRect>{{0, 0, 640, 1136}})) << step.name;
                break;
        }
    }
}

}  // namespace
}  // namespace plat
