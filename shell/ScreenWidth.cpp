/*
 * Stretches a screen's views to the main screen's width by scaling each subview's x and width by
 * screen width / 320. It recurses into plain views and into scroll views' content. Table rows are
 * widened instead: views in the right half move and views crossing the middle grow. fit and fitRow
 * read the screen width and do nothing when it is unknown or already the design width.
 */
#include "shell/ScreenWidth.h"

#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace {
// Controls, tables and text views arrange their own children, so the stretch does not enter them.
bool laysOutItself(const plat::View& view) {
    return dynamic_cast<const plat::Control*>(&view) != nullptr ||
           dynamic_cast<const plat::TableView*>(&view) != nullptr ||
           dynamic_cast<const plat::TextView*>(&view) != nullptr;
}

// width: the view's own width as laid out for the design width.
void stretch(plat::View& view, double width, double factor) {
    for (const auto& child : view.subviews()) {
        const plat::Rect frame = child->frame();
        // Only the horizontal values scale. With factor 375/320 = 1.171875, a frame at x 160 with
        // width 100 becomes x 187.5 with width 117.1875; y and height stay.
        const plat::Rect wanted{frame.x() * factor, frame.y(), frame.width() * factor, frame.height()};
        child->setFrame(wanted);
        // A view of fixed size (a switch) in the right half ends where its stretched frame would end, in
        // line with the fields beside it.
        const double kept = child->frame().width();
        // The child's center is measured before the stretch, against half of the parent's design
        // width.
        if (kept != wanted.width() && frame.center().x > width / 2)
            child->setFrame({wanted.maxX() - kept, wanted.y(), kept, child->frame().height()});
        if (auto* scroll = dynamic_cast<plat::ScrollView*>(child.get()); scroll && !laysOutItself(*scroll)) {
            const plat::Size content = scroll->contentSize();
            scroll->setContentSize({content.width * factor, content.height});
        }
        // The recursion passes the child's unstretched width, which is what the child's own
        // right-half test is measured against.
        if (!laysOutItself(*child)) stretch(*child, frame.width(), factor);
    }
}
}  // namespace

void ScreenWidth::fit(plat::View& root) {
    double width = plat::Screen::mainScreen().bounds().width();
    if (width <= 0 || width == kDesignWidth) return;
    // Only the root's descendants move; the root's own frame is left as it is.
    stretch(root, root.bounds().width(), width / kDesignWidth);
}

void ScreenWidth::widenRow(plat::View& row, double width) {
    const plat::Rect frame = row.frame();
    const double delta = width - frame.width();
    if (delta == 0) return;
    const double middle = frame.width() / 2;
    for (const auto& child : row.subviews()) {
        plat::Rect place = child->frame();
        // Example: a 320-wide row widened to 375 gives delta 55 and middle 160. A child at x 200
        // moves to 255, a child spanning 100..220 grows from 120 to 175 wide, and a child ending
        // at 150 stays.
        if (place.minX() >= middle) {
            child->setFrame({place.x() + delta, place.y(), place.width(), place.height()});
        } else if (place.maxX() > middle) {
            child->setFrame({place.x(), place.y(), place.width() + delta, place.height()});
        }
    }
    row.setFrame({frame.x(), frame.y(), width, frame.height()});
}

void ScreenWidth::fitRow(plat::View& row) {
    double width = plat::Screen::mainScreen().bounds().width();
    if (width <= 0 || width == kDesignWidth) return;
    // The row grows by the screen's excess over the design width, so a row 300 wide on a 375
    // screen becomes 355.
    widenRow(row, row.frame().width() + width - kDesignWidth);
}
