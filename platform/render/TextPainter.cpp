#include "platform/render/TextPainter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps the configuration Pango loads for the whole process and never frees it; without
// this, every sanitized program that draws text would end with that reported as a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace plat {
namespace {

struct GObjectUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

// Hinting would snap glyph advances to device pixels, so a text would measure differently at 1x and 2x;
// without it, layout in points is the same at every scale.
const cairo_font_options_t* textFontOptions() {
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    return options;
}

const PangoFontDescription* fontDescription(const Font& font) {
    // Pango font maps belong to one thread, and so do the descriptions made for them.
    thread_local std::map<std::pair<long, bool>, std::unique_ptr<PangoFontDescription, FontDescriptionFree>>
        descriptions;
    const std::pair<long, bool> key{std::lround(font.pointSize() * 64), font.isBold()};
    auto& slot = descriptions[key];
    if (!slot) {
        slot.reset(pango_font_description_new());
        pango_font_description_set_family_static(slot.get(), TextMetrics::kFontFamily);
        pango_font_description_set_weight(slot.get(),
                                          font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(slot.get(), std::max(1.0, font.pointSize()) * PANGO_SCALE);
    }
    return slot.get();
}

ContextPtr newContext() {
    ContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    pango_cairo_context_set_font_options(context.get(), textFontOptions());
    // The screens' texts are Simplified Chinese; saying so keeps Pango's choices for shared code points
    // stable.
    pango_context_set_language(context.get(), pango_language_from_string("zh-cn"));
    return context;
}

// Every layout is made here. A text is drawn as it is: where a line breaks inside a word, Pango would
// otherwise add a hyphen, a character the value does not hold (an e-mail address or a street would read
// wrongly).
LayoutPtr newLayout(PangoContext* context) {
    LayoutPtr layout(pango_layout_new(context));
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    return layout;
}

// Pango counts a line limit per paragraph: a text with line breaks in it (a server's text may carry
// them) would show more lines than its limit allows, or lose its end after the first paragraph with no
// "…". From the given byte on, line breaks are set as blanks, byte for byte so that every offset into
// the layout is still one into the text, and the rest of the text becomes one paragraph that Pango cuts.
void setBreaksAsBlanksFrom(PangoLayout* layout, std::string_view text, std::size_t from) {
    std::string flat(text);
    for (std::size_t i = from; i < flat.size(); ++i) {
        if (flat[i] == '\n' || flat[i] == '\r') flat[i] = ' ';
    }
    pango_layout_set_text(layout, flat.data(), static_cast<int>(flat.size()));
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

// A layout set up for a box width, with what is needed to place and clip it.
struct LaidOut {
    LayoutPtr layout;
    bool pangoAligns = false;  // the layout has a width, so Pango places each line itself
    int clipLines = 0;         // lines beyond this are cut off (0: none)
    double minX = 0;           // left edge of the widest extent of the shown lines
    double width = 0;          // widest shown line
    double height = 0;         // top of the first to the bottom of the last shown line
    int lines = 0;
    int glyphs = 0;
    int unknownGlyphs = 0;
    std::uint64_t lastUsed = 0;
};

LaidOut layOut(PangoContext* context, std::string_view text, const Font& font, double maxWidth,
               int numberOfLines, LineBreakMode mode, TextAlignment alignment,
               std::set<std::string>* families) {
    LaidOut out;
    out.layout = newLayout(context);
    PangoLayout* layout = out.layout.get();
    pango_layout_set_font_description(layout, fontDescription(font));
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    const int pangoWidth = maxWidth > 0 ? static_cast<int>(std::floor(maxWidth * PANGO_SCALE)) : -1;

    if (numberOfLines == 1) {
        // One line: the first line of the text, cut at the box or ending in an ellipsis.
        out.clipLines = 1;
        if (hasLineBreak(text)) setBreaksAsBlanksFrom(layout, text, 0);
        if (truncates(mode) && pangoWidth > 0) {
            pango_layout_set_width(layout, pangoWidth);
            pango_layout_set_ellipsize(layout, mode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
                                               : mode == LineBreakMode::TruncateMiddle
                                                   ? PANGO_ELLIPSIZE_MIDDLE
                                                   : PANGO_ELLIPSIZE_END);
            out.pangoAligns = true;
        }
    } else {
        if (pangoWidth > 0) {
            pango_layout_set_width(layout, pangoWidth);
            pango_layout_set_wrap(layout,
                                  mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            out.pangoAligns = true;
        }
        // A text its line limit cuts ends in "…" whatever the break mode: lines merely clipped away would
        // lose the end with no sign that anything is missing.
        if (numberOfLines > 0 && pangoWidth > 0) {
            pango_layout_set_height(layout, -numberOfLines);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            if (pango_layout_get_line_count(layout) > numberOfLines) {
                // Several paragraphs: the last line allowed takes the rest of the text as one paragraph,
                // and the layout is held to the height of the lines allowed (half a line to spare).
                int top = 0, bottom = 0;
                PangoLayoutIter* iter = pango_layout_get_iter(layout);
                for (int line = 0; line < numberOfLines; ++line) {
                    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
                    pango_layout_iter_next_line(iter);
                }
                pango_layout_iter_free(iter);
                const int from = pango_layout_get_line_readonly(layout, numberOfLines - 1)->start_index;
                setBreaksAsBlanksFrom(layout, text, static_cast<std::size_t>(from));
                pango_layout_set_height(layout, bottom + (bottom - top) / 2);
            }
        } else if (numberOfLines > 0) {
            out.clipLines = numberOfLines;
        }
    }
    if (out.pangoAligns) {
        pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                           : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT);
    }

    const int lineCount = pango_layout_get_line_count(layout);
    out.lines = out.clipLines > 0 ? std::min(lineCount, out.clipLines) : lineCount;
    double left = 0, right = 0;
    bool first = true;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int line = 0; line < out.lines; ++line) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double l = static_cast<double>(logical.x) / PANGO_SCALE;
        const double r = static_cast<double>(logical.x + logical.width) / PANGO_SCALE;
        left = first ? l : std::min(left, l);
        right = first ? r : std::max(right, r);
        first = false;
        out.height = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        // Glyphs of this line's runs.
        PangoLayoutLine* current = pango_layout_iter_get_line_readonly(iter);
        for (GSList* item = current ? current->runs : nullptr; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            if (!run || !run->glyphs) continue;
            out.glyphs += run->glyphs->num_glyphs;
            for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
                if (run->glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++out.unknownGlyphs;
            }
            if (families && run->item && run->item->analysis.font) {
                PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
                if (const char* family = pango_font_description_get_family(used)) families->insert(family);
                pango_font_description_free(used);
            }
        }
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    out.minX = left;
    out.width = right - left;
    return out;
}

// The shown lines of a layout placed at (x, y): what they hold, whether any was ellipsized or got a
// hyphen the text does not have, and what their glyphs cover.
void describeSetting(const LaidOut& laid, std::string_view text, double x, double y, TextSetting& out) {
    PangoLayout* layout = laid.layout.get();
    out.ellipsized = pango_layout_is_ellipsized(layout);
    std::size_t end = 0;
    bool first = true;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int line = 0; line < laid.lines; ++line) {
        PangoLayoutLine* current = pango_layout_iter_get_line_readonly(iter);
        const auto start = static_cast<std::size_t>(current->start_index);
        const auto length = static_cast<std::size_t>(current->length);
        out.lines.emplace_back(text.substr(std::min(start, text.size()), length));
        end = std::max(end, start + length);
        for (GSList* item = current->runs; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            if (run && run->item && (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN))
                out.hyphenAdded = true;
        }
        PangoRectangle ink;
        pango_layout_iter_get_line_extents(iter, &ink, nullptr);
        if (ink.width > 0 && ink.height > 0) {
            const Rect r{
                x + static_cast<double>(ink.x) / PANGO_SCALE, y + static_cast<double>(ink.y) / PANGO_SCALE,
                static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE};
            if (first) {
                out.ink = r;
            } else {
                const double minX = std::min(out.ink.minX(), r.minX()),
                             minY = std::min(out.ink.minY(), r.minY());
                out.ink = {minX, minY, std::max(out.ink.maxX(), r.maxX()) - minX,
                           std::max(out.ink.maxY(), r.maxY()) - minY};
            }
            first = false;
        }
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    // Spaces and line breaks after the last line shown lose nothing. An ellipsized line spans the
    // characters its "…" stands for, so reaching the end then does not make the text whole.
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    out.whole = !out.ellipsized && (last == std::string_view::npos || end > last);
}

}  // namespace

struct TextPainter::Impl {
    ContextPtr context;
    double scale = 0;
    std::uint64_t generation = 1;
    std::unordered_map<std::string, LaidOut> layouts;

    LaidOut& layoutFor(std::string_view text, const Rect& box, const TextStyle& style) {
        std::string key;
        key.reserve(text.size() + 48);
        key.append(text);
        key.push_back('\0');
        key += std::to_string(std::lround(style.font.pointSize() * 64));
        key.push_back(style.font.isBold() ? 'b' : 'r');
        key += std::to_string(std::lround(box.width() * 64));
        key.push_back('/');
        key += std::to_string(style.numberOfLines);
        key.push_back(static_cast<char>('a' + static_cast<int>(style.lineBreak)));
        key.push_back(static_cast<char>('a' + static_cast<int>(style.alignment)));
        auto it = layouts.find(key);
        if (it == layouts.end()) {
            it = layouts
                     .emplace(std::move(key),
                              layOut(context.get(), text, style.font, box.width(), style.numberOfLines,
                                     style.lineBreak, style.alignment, nullptr))
                     .first;
        }
        it->second.lastUsed = generation;
        return it->second;
    }
};

TextPainter::TextPainter() : impl_(std::make_unique<Impl>()) {}
TextPainter::~TextPainter() = default;

void TextPainter::beginFrame(cairo_t* cr, double scale) {
    if (!impl_->context) impl_->context = newContext();
    if (scale != impl_->scale) {
        impl_->layouts.clear();
        impl_->scale = scale;
    }
    pango_cairo_update_context(cr, impl_->context.get());
    // Layouts the last frame did not draw are unlikely to come back soon.
    std::erase_if(impl_->layouts,
                  [this](const auto& entry) { return entry.second.lastUsed < impl_->generation; });
    ++impl_->generation;
}

DrawnText TextPainter::draw(cairo_t* cr, std::string_view text, const Rect& box, const TextStyle& style,
                            TextSetting* setting) {
    if (!impl_->context) impl_->context = newContext();
    LaidOut& laid = impl_->layoutFor(text, box, style);
    double dx = 0;
    if (!laid.pangoAligns) {
        switch (style.alignment) {
            case TextAlignment::Left:
                dx = -laid.minX;
                break;
            case TextAlignment::Center:
                dx = (box.width() - laid.width) / 2 - laid.minX;
                break;
            case TextAlignment::Right:
                dx = box.width() - laid.width - laid.minX;
                break;
        }
        if (style.keepEndVisible && laid.width > box.width()) dx = box.width() - laid.width - laid.minX;
    }
    double dy = 0;
    if (style.centreVertically && (laid.height <= box.height() || style.overflowsVertically)) {
        dy = (box.height() - laid.height) / 2;
    }

    DrawnText drawn{laid.glyphs, laid.unknownGlyphs, {}, {}};
    PangoRectangle caret;
    pango_layout_get_cursor_pos(laid.layout.get(), static_cast<int>(text.size()), &caret, nullptr);
    drawn.caret = Rect{box.x() + dx + static_cast<double>(caret.x) / PANGO_SCALE,
                       box.y() + dy + static_cast<double>(caret.y) / PANGO_SCALE, 0,
                       static_cast<double>(caret.height) / PANGO_SCALE};
    if (text.empty()) return drawn;

    cairo_save(cr);
    drawn.painted = box;
    if (style.overflowsVertically) {
        const double top = std::min(box.minY(), box.minY() + dy);
        drawn.painted = {box.x(), top, box.width(),
                         std::max(box.maxY(), box.minY() + dy + laid.height) - top};
    }
    cairo_rectangle(cr, drawn.painted.x(), drawn.painted.y(), drawn.painted.width(), drawn.painted.height());
    cairo_clip(cr);
    if (laid.clipLines > 0) {
        cairo_rectangle(cr, box.x(), box.y() + dy, box.width(), laid.height);
        cairo_clip(cr);
    }
    if (setting) {
        describeSetting(laid, text, box.x() + dx, box.y() + dy, *setting);
        setting->clip = drawn.painted;
        if (laid.clipLines > 0) {
            const double top = std::max(drawn.painted.minY(), box.y() + dy);
            const double bottom = std::min(drawn.painted.maxY(), box.y() + dy + laid.height);
            setting->clip = {box.x(), top, box.width(), std::max(0.0, bottom - top)};
        }
    }
    cairo_set_source_rgba(cr, style.color.r(), style.color.g(), style.color.b(), style.color.a());
    cairo_move_to(cr, box.x() + dx, box.y() + dy);
    pango_cairo_show_layout(cr, laid.layout.get());
    cairo_restore(cr);
    return drawn;
}

TextMetrics TextPainter::measure(std::string_view text, const Font& font, double maxWidth,
                                 int numberOfLines) {
    thread_local ContextPtr context = newContext();
    std::set<std::string> families;
    LaidOut laid = layOut(context.get(), text, font, maxWidth, numberOfLines, LineBreakMode::WordWrap,
                          TextAlignment::Left, &families);
    TextMetrics metrics;
    double width = laid.width;
    if (maxWidth > 0) width = std::min(width, maxWidth);
    metrics.size = {std::ceil(width - 1e-9), std::ceil(laid.height - 1e-9)};
    if (text.empty()) metrics.size = {};
    metrics.lines = text.empty() ? 0 : laid.lines;
    metrics.glyphs = laid.glyphs;
    metrics.unknownGlyphs = laid.unknownGlyphs;
    metrics.fontFamilies.assign(families.begin(), families.end());
    return metrics;
}

}  // namespace plat
