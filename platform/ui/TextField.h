#pragma once
// A one-line editable text. It becomes the window's first responder to take typed text; every change
// goes through the delegate's change rule. Order on begin: shouldBeginEditing, the previous first
// responder resigns, didBeginEditing, then the editing-did-begin actions. A handler may resign the
// field again, even from inside the begin calls: the field then ends as not editing (and when
// didBeginEditing resigned it, the begin actions are not sent after its end).

#include <optional>
#include <string>
#include <utility>

#include "platform/ui/Control.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextFieldDelegate.h"

namespace plat {

enum class KeyboardType {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class BorderStyle { None, Line, Bezel, RoundedRect };

// Reads "keyboardType" and "returnKeyType" of an interface-file node (text fields and text views).
bool applyKeyboardAttributes(const NibAttributes& attributes, KeyboardType& keyboard,
                             ReturnKeyType& returnKey);

class TextField : public Control, private TextEditing::Steps {
  public:
    TextField();
    explicit TextField(const Rect& frame);

    const std::string& text() const { return editing_.text(); }
    // Sets the text directly (no delegate question, no change action), like code does.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    // Colour of the placeholder text; none draws it in the default light grey.
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> color) { placeholderColor_ = color; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { borderStyle_ = style; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

    // Where the text goes: the bounds less the border's inset at the sides.
    Rect textRect() const;
    // How the text is set in textRect() now, what the drawing uses. While the field is being edited: in
    // font(), one line, cut at the side that keeps its end in view. Otherwise the text is shown whole:
    // in font() or, when that is too wide, a smaller size down to kMinimumFontSize; only a text that
    // does not fit even then ends in "…".
    Label::TextFit textFit() const;
    static constexpr double kMinimumFontSize = 10;

    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_.set(delegate); }

    bool isEditing() const { return editing_.isEditing(); }
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input while first responder (each returns false when nothing changed).
    // Text typed at the end of the field; the delegate is asked once for the whole text.
    bool insertText(const std::string& text);
    // Replaces the range (code points) after asking the delegate.
    bool replaceRange(TextRange range, const std::string& text);
    // Deletes the last character after asking the delegate.
    bool deleteBackward();
    // The Return key: textFieldShouldReturn, then (when yes) the editing-did-end-on-exit actions; when
    // such actions exist the field also resigns.
    bool pressReturn();

    // A tap makes the field first responder.
    bool simulateTap() override;
    std::string displayedText() const override;  // secure text shows as bullets
    void applyNibAttributes(const NibAttributes& attributes) override;

  protected:
    void didTapInside() override;

  private:
    std::shared_ptr<Object> keepDelegateAlive() const override { return delegate_.keepAlive(); }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;

    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::defaultFont();
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    BorderStyle borderStyle_ = BorderStyle::None;
    bool clearsOnBeginEditing_ = false;
    DelegateRef<TextFieldDelegate> delegate_;
    TextEditing editing_{*this, *this};
    // The last fit when not editing, and what it was made for: a field is drawn again and again with the
    // same text.
    struct FitKey {
        std::string text;
        double width = 0;
        Font font;
        bool operator==(const FitKey&) const = default;
    };
    mutable std::optional<std::pair<FitKey, Label::TextFit>> fit_;
};

}  // namespace plat
