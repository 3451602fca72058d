#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/ui/CodePoints.h"
#include "platform/ui/NibAttributes.h"
#include "platform/ui/Window.h"

namespace plat {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (View* current = w->firstResponder(); current && current != this) {
        if (!current->resignFirstResponder()) return false;
    }
    w = window();
    if (!w) return false;
    w->setFirstResponder(this);
    editing_ = true;
    if (auto* d = delegate_.get()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return true;
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get(); d && !d->textViewShouldEndEditing(*this)) return false;
    editing_ = false;
    if (Window* w = window(); w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    if (auto* d = delegate_.get()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    return replaceRange({codepoints::length(text_), 0}, text);
}

bool TextView::replaceRange(TextRange range, const std::string& text) {
    if (!editing_) return false;
    range = codepoints::clampRange(text_, range);
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get(); d && !d->shouldChangeTextInRange(*this, range, text)) return false;
    codepoints::replaceRange(text_, range, text);
    setNeedsDisplay();
    if (auto* d = delegate_.get()) d->textViewDidChange(*this);
    return true;
}

bool TextView::deleteBackward() {
    std::size_t length = codepoints::length(text_);
    if (length == 0) return false;
    return replaceRange({length - 1, 1}, "");
}

bool TextView::simulateTap() {
    if (!isUserInteractionEnabled()) return false;
    return becomeFirstResponder();
}

void TextView::touchesEnded(const Touch& touch) {
    bool wasDrag = touchWasDrag();
    ScrollView::touchesEnded(touch);
    if (!wasDrag) becomeFirstResponder();
}

void TextView::applyNibAttributes(const NibAttributes& a) {
    ScrollView::applyNibAttributes(a);
    if (auto t = a.string("text")) setText(*t);
    if (auto f = a.font("font")) setFont(*f);
    if (auto c = a.color("textColor")) setTextColor(*c);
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
