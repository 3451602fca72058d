/*
 * Runs the begin, end and change steps of the shared editing core. At each point it asks and tells
 * the view's Steps, and it holds the view and its delegate alive until the step is over.
 */
#include "platform/ui/TextEditing.h"

#include "platform/ui/CodePoints.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace plat {

bool TextEditing::begin() {
    // Already focused: success without asking the delegate again.
    if (view_.isFirstResponder()) return true;
    Window* w = view_.window();
    if (!w || !view_.canBecomeFirstResponder()) return false;
    auto self = view_.weak_from_this().lock();
    auto keep = steps_.keepDelegateAlive();
    if (!steps_.shouldBeginEditing()) return false;
    if (View* current = w->firstResponder(); current && current != &view_) {
        if (!current->resignFirstResponder()) return false;
    }
    // The resigning responder's handlers may have taken the view out of its window.
    w = view_.window();
    if (!w) return false;
    w->setFirstResponder(&view_);
    editing_ = true;
    steps_.didBeginEditing();
    return true;
}

bool TextEditing::end() {
    // Not editing: success without asking.
    if (!editing_) return true;
    auto self = view_.weak_from_this().lock();
    auto keep = steps_.keepDelegateAlive();
    if (!steps_.shouldEndEditing()) return false;
    editing_ = false;
    if (Window* w = view_.window(); w && w->firstResponder() == &view_) w->setFirstResponder(nullptr);
    steps_.didEndEditing();
    return true;
}

bool TextEditing::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    // Clamped first, so the delegate is asked about the range that will actually be replaced.
    range = codepoints::clampRange(text_, range);
    auto self = view_.weak_from_this().lock();
    auto keep = steps_.keepDelegateAlive();
    if (!steps_.shouldChangeText(range, replacement)) return false;
    codepoints::replaceRange(text_, range, replacement);
    view_.setNeedsDisplay();
    steps_.didChangeText();
    return true;
}

// A zero-length range at the code-point end of the text.
bool TextEditing::insert(const std::string& text) { return replace({codepoints::length(text_), 0}, text); }

bool TextEditing::deleteBackward() {
    std::size_t length = codepoints::length(text_);
    if (length == 0) return false;
    // Removes the last code point, not the last byte; empty text returns false without asking the
    // delegate.
    return replace({length - 1, 1}, "");
}

}  // namespace plat
