/*
 * Computes an alert's rectangles in one pass. It measures title and message with TextMetrics at
 * the box's text width, then adds fixed margins and the button block. When the total outgrows the
 * screen it shortens the message, then centres the box and places each part top-down, with the
 * buttons pinned to its bottom. buttonAt hit-tests against the stored button rects.
 */
#include "platform/render/AlertLayout.h"

#include <algorithm>

#include "platform/render/TextMetrics.h"
#include "platform/ui/AlertView.h"

namespace plat {
namespace {
constexpr double kPadding = 16;
constexpr double kTop = 20;
constexpr double kGap = 4;
constexpr double kScreenMargin = 20;
}  // namespace

AlertLayout AlertLayout::of(const AlertView& alert, Size screen) {
    AlertLayout layout;
    const double textWidth = kWidth - 2 * kPadding;
    const double titleHeight =
        alert.title().empty() ? 0 : TextMetrics::of(alert.title(), titleFont(), textWidth, 0).size.height;
    const TextMetrics whole = TextMetrics::of(alert.message(), messageFont(), textWidth, 0);
    double messageHeight = alert.message().empty() ? 0 : whole.size.height;
    const long count = alert.numberOfButtons();
    // Two buttons share one row; one, three or more take a row each, so 3 buttons make 132 points.
    const double buttonsHeight = count == 2 ? kButtonHeight : static_cast<double>(count) * kButtonHeight;
    // The 4-point gap appears only when both the title and the message are shown.
    const double gap = titleHeight > 0 && messageHeight > 0 ? kGap : 0;

    // A message too long for the screen is cut to the whole lines there is room for, the last ending in
    // "…" (a line cut through the middle of its glyphs would hide that anything is missing); the buttons
    // always stay reachable.
    const double maxHeight = std::max(0.0, screen.height - 2 * kScreenMargin);
    // kTop counts twice: once above the title and once between the message and the buttons.
    const double around = kTop + titleHeight + gap + kTop + buttonsHeight;
    if (around + messageHeight > maxHeight && whole.lines > 0) {
        const double room = std::max(0.0, maxHeight - around);
        // Starts from an estimate: with 200 points of room and a 300-point message of 20 lines (15
        // each), 13 lines. It is at least 1 even when there is no room.
        int lines = std::max(1, static_cast<int>(room / (whole.size.height / whole.lines)));
        double cut = TextMetrics::of(alert.message(), messageFont(), textWidth, lines).size.height;
        // The measured cut can still be taller than the estimate, so lines are dropped one at a
        // time until it fits or one line is left.
        while (lines > 1 && cut > room) {
            --lines;
            cut = TextMetrics::of(alert.message(), messageFont(), textWidth, lines).size.height;
        }
        layout.messageLines = lines;
        messageHeight = cut;
    }
    const double height = around + messageHeight;

    layout.box = Rect{(screen.width - kWidth) / 2, (screen.height - height) / 2, kWidth, height};
    const double x = layout.box.x() + kPadding;
    double y = layout.box.y() + kTop;
    layout.title = Rect{x, y, textWidth, titleHeight};
    y += titleHeight + gap;
    layout.message = Rect{x, y, textWidth, messageHeight};

    // A negative count gives no buttons; each index keeps its own slot whatever row it ends up in.
    layout.buttons.assign(static_cast<std::size_t>(std::max(0L, count)), Rect{});
    const double buttonsTop = layout.box.maxY() - buttonsHeight;
    if (count == 2) {
        for (long i = 0; i < 2; ++i) {
            layout.buttons[static_cast<std::size_t>(i)] = Rect{
                layout.box.x() + static_cast<double>(i) * kWidth / 2, buttonsTop, kWidth / 2, kButtonHeight};
        }
    } else {
        // Non-cancel buttons keep their index order, and an in-range cancel button goes to the
        // bottom row: with 3 buttons and cancel 0, the rows hold 1, 2, 0.
        std::vector<long> order;
        for (long i = 0; i < count; ++i) {
            if (i != alert.cancelButtonIndex()) order.push_back(i);
        }
        if (alert.cancelButtonIndex() >= 0 && alert.cancelButtonIndex() < count) {
            order.push_back(alert.cancelButtonIndex());
        }
        for (std::size_t row = 0; row < order.size(); ++row) {
            layout.buttons[static_cast<std::size_t>(order[row])] = Rect{
                layout.box.x(), buttonsTop + static_cast<double>(row) * kButtonHeight, kWidth, kButtonHeight};
        }
    }
    return layout;
}

// Scans the buttons in index order and returns the first whose rect holds p.
long AlertLayout::buttonAt(Point p) const {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].contains(p)) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace plat
