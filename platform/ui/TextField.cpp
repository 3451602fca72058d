/*
 * A text field control that hands focus and text changes to its TextEditing core and acts as the
 * core's Steps. Each question goes to the delegate, and any step is allowed when there is none;
 * control events are sent after the steps. The shown text is masked with bullets when secure. When
 * not editing, textFit picks a font size at which the text fits the field width and caches it by
 * text, width and font. Interface-file attributes set text, look, keyboard and border, with names
 * looked up in tables and unknown names warned about.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <map>

#include "platform/ui/CodePoints.h"
#include "platform/ui/NibAttributes.h"

namespace plat {
namespace {

// True only when the key is present and its name is known. An absent key is silent; an unknown
// name warns; in both cases out is left unchanged.
template <class E>
bool applyNamed(const NibAttributes& a, const std::string& key, const std::map<std::string, E>& names,
                E& out) {
    auto s = a.string(key);
    if (!s) return false;
    auto it = names.find(*s);
    if (it == names.end()) {
        a.warn("unknown " + key + " \"" + *s + "\"");
        return false;
    }
    out = it->second;
    return true;
}

// Built on the first call and shared afterwards.
const std::map<std::string, KeyboardType>& keyboardTypeNames() {
    static const std::map<std::string, KeyboardType> names = {
        {"default", KeyboardType::Default},
        {"asciiCapable", KeyboardType::AsciiCapable},
        {"numbersAndPunctuation", KeyboardType::NumbersAndPunctuation},
        {"URL", KeyboardType::URL},
        {"numberPad", KeyboardType::NumberPad},
        {"phonePad", KeyboardType::PhonePad},
        {"namePhonePad", KeyboardType::NamePhonePad},
        {"emailAddress", KeyboardType::EmailAddress},
        {"decimalPad", KeyboardType::DecimalPad},
    };
    return names;
}

const std::map<std::string, ReturnKeyType>& returnKeyTypeNames() {
    static const std::map<std::string, ReturnKeyType> names = {
        {"default", ReturnKeyType::Default},
        {"go", ReturnKeyType::Go},
        {"google", ReturnKeyType::Google},
        {"join", ReturnKeyType::Join},
        {"next", ReturnKeyType::Next},
        {"route", ReturnKeyType::Route},
        {"search", ReturnKeyType::Search},
        {"send", ReturnKeyType::Send},
        {"yahoo", ReturnKeyType::Yahoo},
        {"done", ReturnKeyType::Done},
        {"emergencyCall", ReturnKeyType::EmergencyCall},
    };
    return names;
}

}  // namespace

// Uses |= rather than || so the return key is applied even when the keyboard type was.
bool applyKeyboardAttributes(const NibAttributes& a, KeyboardType& keyboard, ReturnKeyType& returnKey) {
    bool changed = applyNamed(a, "keyboardType", keyboardTypeNames(), keyboard);
    changed |= applyNamed(a, "returnKeyType", returnKeyTypeNames(), returnKey);
    return changed;
}

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

void TextField::setText(std::string text) {
    editing_.setText(std::move(text));
    setNeedsDisplay();
}

// Horizontal inset on each side: 0 with no border, 3 for line and bezel, 7 for a rounded rect.
// Example: a 100-wide rounded field gives a text rect 86 wide starting 7 in. The width never goes
// below 0.
Rect TextField::textRect() const {
    double inset = 0;
    switch (borderStyle_) {
        case BorderStyle::None:
            break;
        case BorderStyle::Line:
        case BorderStyle::Bezel:
            inset = 3;
            break;
        case BorderStyle::RoundedRect:
            inset = 7;
            break;
    }
    const Rect b = bounds();
    return {b.x() + inset, b.y(), std::max(0.0, b.width() - 2 * inset), b.height()};
}

Label::TextFit TextField::textFit() const {
    const bool editing = isEditing();
    // While editing, the text stays on one line, clipped, in the font as set; otherwise the tail
    // is truncated.
    const Label::TextFit asSet{font_, 1, editing ? LineBreakMode::Clip : LineBreakMode::TruncateTail};
    const std::string shown = displayedText();
    const double width = textRect().width();
    // These cases return the set fit without looking at or filling the cache.
    if (editing || shown.empty() || width <= 0) return asSet;
    FitKey key{shown, width, font_};
    // Only one fit is kept. It is reused only while the shown text, the width and the font all
    // match, and it is replaced when any of them changes.
    if (fit_ && fit_->first == key) return fit_->second;

    // Past the smallest size, the end of the text gives way to "…".
    Label::TextFit fit = asSet;
    // Only the font changes: the largest size between font_ and kMinimumFontSize at which the
    // shown text is no wider than the text rect. The truncate-tail mode stays.
    fit.font = largestFitting(font_, kMinimumFontSize, [&](const Font& font) {
                   return font.sizeOfText(shown).width <= width;
               }).font;
    fit_.emplace(std::move(key), fit);
    return fit;
}

// A disabled or non-interactive field refuses focus, so begin() returns false.
bool TextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

bool TextField::becomeFirstResponder() { return editing_.begin(); }

bool TextField::resignFirstResponder() { return editing_.end(); }

bool TextField::insertText(const std::string& text) { return editing_.insert(text); }

bool TextField::replaceRange(TextRange range, const std::string& text) {
    return editing_.replace(range, text);
}

bool TextField::deleteBackward() { return editing_.deleteBackward(); }

bool TextField::shouldBeginEditing() {
    auto* d = delegate_.get();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
    // Cleared through the core directly, so there is no change question, no EditingChanged event
    // and no redraw request; the delegate then sees empty text.
    if (clearsOnBeginEditing_) editing_.setText({});
    // The delegate hears of it first, then the editing-did-begin actions run; either may resign.
    if (auto* d = delegate_.get()) d->textFieldDidBeginEditing(*this);
    // Skipped if the delegate resigned the field in its handler.
    if (editing_.isEditing()) sendActionsForControlEvents(ControlEvent::EditingDidBegin);
}

bool TextField::shouldEndEditing() {
    auto* d = delegate_.get();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didEndEditing() {
    if (auto* d = delegate_.get()) d->textFieldDidEndEditing(*this);
    // Sent after the delegate has heard of it.
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
    auto* d = delegate_.get();
    return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

// Sent once for each change the delegate accepted.
void TextField::didChangeText() { sendActionsForControlEvents(ControlEvent::EditingChanged); }

bool TextField::pressReturn() {
    // Held because the delegate or the actions may drop the last hold on the field or on the
    // delegate.
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    bool shouldReturn = true;
    if (auto* d = delegate_.get()) shouldReturn = d->textFieldShouldReturn(*this);
    if (!shouldReturn) return false;
    // Read before the actions run, so an action that changes the registered actions does not
    // change whether the field resigns.
    bool exits = !actionsForControlEvent(ControlEvent::EditingDidEndOnExit).empty();
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    // Resigns only when exit actions exist; the result of the resign is not checked, and true is
    // returned either way.
    if (exits) resignFirstResponder();
    return true;
}

bool TextField::simulateTap() {
    // Returns false at once for a disabled or non-interactive field; didTapInside() does not check
    // this itself and relies on begin().
    if (!isEnabled() || !isUserInteractionEnabled()) return false;
    return becomeFirstResponder();
}

void TextField::didTapInside() { becomeFirstResponder(); }

std::string TextField::displayedText() const {
    if (!secure_) return text();
    std::string bullets;
    // One bullet per code point, not per byte; for example "héllo" is 6 bytes but 5 code points,
    // so it shows 5 bullets.
    for (std::size_t i = codepoints::length(text()); i > 0; --i) bullets += "\u2022";
    return bullets;
}

void TextField::applyNibAttributes(const NibAttributes& a) {
    Control::applyNibAttributes(a);
    // Goes through setText(), so the delegate is not asked and no editing event is sent.
    if (auto t = a.string("text")) setText(*t);
    if (auto t = a.string("placeholder")) setPlaceholder(*t);
    if (auto c = a.color("placeholderColor")) setPlaceholderColor(*c);
    if (auto f = a.font("font")) setFont(*f);
    if (auto c = a.color("textColor")) setTextColor(*c);
    if (auto s = a.string("textAlignment")) {
        if (auto al = textAlignmentNamed(*s))
            setTextAlignment(*al);
        else
            a.warn("unknown textAlignment \"" + *s + "\"");
    }
    if (auto b = a.boolean("secureTextEntry")) setSecureTextEntry(*b);
    if (auto b = a.boolean("clearsOnBeginEditing")) setClearsOnBeginEditing(*b);
    // The keyboard and return key names are written straight into the fields; unknown names warn
    // and leave the field as it was.
    applyKeyboardAttributes(a, keyboardType_, returnKeyType_);
    static const std::map<std::string, BorderStyle> borders = {{"none", BorderStyle::None},
                                                               {"line", BorderStyle::Line},
                                                               {"bezel", BorderStyle::Bezel},
                                                               {"roundedRect", BorderStyle::RoundedRect}};
    // An unknown border name warns and keeps the current border style.
    applyNamed(a, "borderStyle", borders, borderStyle_);
    // The delegate is set only when the attribute connects to the file's owner.
    if (a.connectsToOwner("delegate")) setDelegate(a.ownerAs<TextFieldDelegate>("delegate"));
}

}  // namespace plat
