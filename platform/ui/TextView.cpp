/*
 * Multi-line text view behaviour: first-responder and keyboard calls go straight to the editing_
 * object, which calls back the private Steps hooks below. Each hook asks or tells the delegate,
 * and with no delegate every should-question answers yes. A tap, or a touch that ends without
 * dragging, starts editing. Reading an interface file adds the text view's own keys after the
 * scroll view's.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/NibAttributes.h"

namespace plat {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

bool TextView::becomeFirstResponder() { return editing_.begin(); }

bool TextView::resignFirstResponder() { return editing_.end(); }

bool TextView::insertText(const std::string& text) { return editing_.insert(text); }

bool TextView::replaceRange(TextRange range, const std::string& text) {
    return editing_.replace(range, text);
}

bool TextView::deleteBackward() { return editing_.deleteBackward(); }

bool TextView::shouldBeginEditing() {
    auto* d = delegate_.get();
    return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
    if (auto* d = delegate_.get()) d->textViewDidBeginEditing(*this);
}

bool TextView::shouldEndEditing() {
    auto* d = delegate_.get();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didEndEditing() {
    if (auto* d = delegate_.get()) d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    auto* d = delegate_.get();
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::didChangeText() {
    if (auto* d = delegate_.get()) d->textViewDidChange(*this);
}

// Unlike touchesEnded, this checks user interaction first and returns false without trying when it
// is off.
bool TextView::simulateTap() {
    if (!isUserInteractionEnabled()) return false;
    return becomeFirstResponder();
}

void TextView::touchesEnded(const Touch& touch) {
    // Read before the touch is passed on: a drag only scrolls the view, while a still touch also
    // starts editing.
    bool wasDrag = touchWasDrag();
    ScrollView::touchesEnded(touch);
    if (!wasDrag) becomeFirstResponder();
}

void TextView::applyNibAttributes(const NibAttributes& a) {
    ScrollView::applyNibAttributes(a);
    if (auto t = a.string("text")) setText(*t);
    if (auto f = a.font("font")) setFont(*f);
    if (auto c = a.color("textColor")) setTextColor(*c);
    // An unknown alignment name only warns and leaves the current alignment as it is.
    if (auto s = a.string("textAlignment")) {
        if (auto al = textAlignmentNamed(*s))
            setTextAlignment(*al);
        else
            a.warn("unknown textAlignment \"" + *s + "\"");
    }
    if (auto b = a.boolean("editable")) setEditable(*b);
    applyKeyboardAttributes(a, keyboardType_, returnKeyType_);
    if (a.connectsToOwner("delegate")) setDelegate(a.ownerAs<TextViewDelegate>("delegate"));
}

}  // namespace plat
