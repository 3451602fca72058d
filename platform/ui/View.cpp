/*
 * Implements the view tree: owning subview lists with raw superview back pointers that the parent
 * clears. A frame lives in the parent's bounds, and the bounds origin is the view's scroll offset.
 * Layout marks are consumed top-down by layoutIfNeeded. Hit testing, coordinate conversion and
 * touch forwarding all walk the same parent links, and first-responder questions go through the
 * window the view sits in. Tree edits mark layout through the non-virtual markNeedsLayout, so
 * overrides of setNeedsLayout are not re-entered.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <map>

#include "platform/ui/NibAttributes.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

// Built once on first use; the keys are the content-mode names an interface file may use.
const std::map<std::string, ContentMode>& contentModes() {
    static const std::map<std::string, ContentMode> modes = {
        {"scaleToFill", ContentMode::ScaleToFill},
        {"scaleAspectFit", ContentMode::ScaleAspectFit},
        {"scaleAspectFill", ContentMode::ScaleAspectFill},
        {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center},
        {"top", ContentMode::Top},
        {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left},
        {"right", ContentMode::Right},
        {"topLeft", ContentMode::TopLeft},
        {"topRight", ContentMode::TopRight},
        {"bottomLeft", ContentMode::BottomLeft},
        {"bottomRight", ContentMode::BottomRight},
    };
    return modes;
}

}  // namespace

View::View() = default;

View::View(const Rect& frame) : frame_(frame) {}

View::~View() {
    // A child kept alive by another owner must not point back at a freed parent.
    for (auto& child : subviews_) child->superview_ = nullptr;
}

void View::setFrame(const Rect& frame) {
    // Only a size change marks layout; moving {0,0,100,50} to {10,10,100,50} does not.
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized) setNeedsLayout();
}

void View::setBounds(const Rect& bounds) {
    boundsOrigin_ = bounds.origin;
    // A new size keeps the centre: frame {0,0,100,50} with centre (50,25) and bounds size 200x50
    // becomes frame {-50,0,200,50}.
    if (bounds.size != frame_.size) {
        Point c = center();
        setFrame({{c.x - bounds.size.width / 2, c.y - bounds.size.height / 2}, bounds.size});
    }
}

void View::setCenter(Point c) { frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2}; }

void View::addSubview(std::shared_ptr<View> view) {
    if (!view || view.get() == this) return;
    insertSubviewAt(std::move(view), subviews_.size());
}

void View::insertSubviewAt(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this) return;
    // Detaching first also covers re-inserting a current child, which then is not listed twice.
    if (view->superview_) view->detachFromSuperview();
    // Clamped, so an index past the end appends: index 10 among 3 subviews becomes 3.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    markNeedsLayout();
    // Sent after superview_ is set, so the view sees its new parent.
    view->didMoveToSuperview();
}

// The last subview is the front one, because hitTest tries subviews from the end; reordering does
// not mark layout.
void View::bringSubviewToFront(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(keep));
}

void View::detachFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto& siblings = parent->subviews_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& v) { return v.get() == this; });
    // Cleared before the erase; this method sends no didMoveToSuperview, and its callers do so
    // once the move is complete.
    superview_ = nullptr;
    if (it != siblings.end()) {
        auto keep = std::move(*it);  // released after the erase, when the caller no longer needs it
        siblings.erase(it);
        parent->markNeedsLayout();
    }
}

void View::removeFromSuperview() {
    if (!superview_) return;
    auto self = weak_from_this().lock();  // the superview may have been the last owner
    detachFromSuperview();
    didMoveToSuperview();
}

// A view counts as its own descendant.
bool View::isDescendantOfView(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor) return true;
    return false;
}

// Only an override can end this walk with a non-null window; the base root answers nullptr.
Window* View::window() const { return superview_ ? superview_->window() : nullptr; }

View* View::viewWithTag(long tag) {
    if (tag_ == tag) return this;
    for (auto& child : subviews_)
        if (View* found = child->viewWithTag(tag)) return found;
    return nullptr;
}

// The first hidden view on the way up decides no; otherwise the first Window met decides, and a
// chain without one is not on screen.
bool View::isVisibleOnScreen() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->hidden_) return false;
        if (auto* w = dynamic_cast<const Window*>(v)) return w->isVisible();
    }
    return false;
}

void View::setNeedsLayout() { needsLayout_ = true; }

void View::layoutIfNeeded() {
    auto self = weak_from_this().lock();
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    auto children = subviews_;  // layout may add or remove subviews
    // Children removed by an earlier child's layout have another superview now and are skipped.
    for (auto& child : children)
        if (child->superview_ == this) child->layoutIfNeeded();
}

// The base keeps the current size, so sizeToFit leaves a plain view unchanged.
Size View::sizeThatFits(Size) const { return frame_.size; }

void View::sizeToFit() {
    Size fitted = sizeThatFits(frame_.size);
    setFrame({frame_.origin, fitted});
}

void View::drawRect(const Rect&) {}

View* View::hitTest(Point p) {
    // An alpha below 0.01 counts as invisible; a point outside this view skips every subview, even
    // one that overhangs.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& child = **it;
        // Converts from this view's bounds to the child's: p (30,40), child origin (10,10) and
        // bounds origin (0,5) give (20,35).
        Point q{p.x - child.frame_.origin.x + child.boundsOrigin_.x,
                p.y - child.frame_.origin.y + child.boundsOrigin_.y};
        if (View* hit = child.hitTest(q)) return hit;
    }
    return this;
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

Point View::convertPointToView(Point p, const View* other) const {
    const View* v = this;
    // Stops at the root without applying its own offsets, so the root's coordinates are taken as
    // window coordinates.
    while (v->superview_) {
        p = {p.x - v->boundsOrigin_.x + v->frame_.origin.x, p.y - v->boundsOrigin_.y + v->frame_.origin.y};
        v = v->superview_;
    }
    return other ? other->convertPointFromView(p, nullptr) : p;
}

Point View::convertPointFromView(Point p, const View* other) const {
    if (other) p = other->convertPointToView(p, nullptr);
    std::vector<const View*> chain;
    // The root is left out of the chain, matching convertPointToView; the steps then run from the
    // top down.
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        p = {p.x - v->frame_.origin.x + v->boundsOrigin_.x, p.y - v->frame_.origin.y + v->boundsOrigin_.y};
    }
    return p;
}

Rect View::convertRectToView(const Rect& r, const View* other) const {
    // Only the origin moves; the size is copied, with no scaling.
    return {convertPointToView(r.origin, other), r.size};
}

void View::touchesBegan(const Touch& touch) {
    if (superview_) superview_->touchesBegan(touch);
}
void View::touchesMoved(const Touch& touch) {
    if (superview_) superview_->touchesMoved(touch);
}
void View::touchesEnded(const Touch& touch) {
    if (superview_) superview_->touchesEnded(touch);
}
void View::touchesCancelled(const Touch& touch) {
    if (superview_) superview_->touchesCancelled(touch);
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool View::endEditing(bool force) {
    Window* w = window();
    if (!w) return true;
    View* responder = w->firstResponder();
    if (!responder || !responder->isDescendantOfView(this)) return true;
    bool resigned = responder->resignFirstResponder();
    // With force, a refusal is overridden by clearing the window's responder without a second
    // resign call.
    if (!resigned && force) {
        w->setFirstResponder(nullptr);
        return true;
    }
    return resigned;
}

void View::applyNibAttributes(const NibAttributes& a) {
    if (auto r = a.rect("frame")) setFrame(*r);
    if (auto t = a.integer("tag")) setTag(*t);
    if (auto h = a.boolean("hidden")) setHidden(*h);
    if (auto v = a.number("alpha")) setAlpha(*v);
    if (auto c = a.color("backgroundColor")) setBackgroundColor(*c);
    if (auto b = a.boolean("userInteractionEnabled")) setUserInteractionEnabled(*b);
    if (auto b = a.boolean("exclusiveTouch")) setExclusiveTouch(*b);
    if (auto b = a.boolean("clipsToBounds")) setClipsToBounds(*b);
    // masksToBounds writes the same layer flag as clipsToBounds and is read after it, so it wins
    // when a node has both.
    if (auto b = a.boolean("masksToBounds")) layer_.setMasksToBounds(*b);
    if (auto v = a.number("cornerRadius")) layer_.setCornerRadius(*v);
    if (auto v = a.number("borderWidth")) layer_.setBorderWidth(*v);
    if (auto c = a.color("borderColor")) layer_.setBorderColor(*c);
    if (auto h = a.string("accessibilityHint")) setAccessibilityHint(*h);
    if (auto m = a.string("contentMode")) {
        auto it = contentModes().find(*m);
        if (it != contentModes().end())
            setContentMode(it->second);
        else
            a.warn("unknown contentMode \"" + *m + "\"");
    }
}

}  // namespace plat
