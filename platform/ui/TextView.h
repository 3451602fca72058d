/*
 * Declares the multi-line text view: a scroll view whose text and editing state live in its
 * TextEditing member. The view privately implements TextEditing::Steps, so only the editing object
 * reaches the begin, end and change hooks, and the .cpp forwards those hooks to TextViewDelegate.
 * Outside code sees only the public input methods and properties. The view reuses the keyboard and
 * return-key enums declared with the text field, so interface files describe both controls with
 * the same names.
 */
#pragma once
// Editable text of several lines. Like the text field it takes typed text as first responder, and
// every change, a typed line break included, goes through the delegate's change rule.

#include <string>

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewDelegate.h"

namespace plat {

class TextView : public ScrollView, private TextEditing::Steps {
  public:
    TextView();
    explicit TextView(const Rect& frame);

    const std::string& text() const { return editing_.text(); }
    // Goes to editing_ directly, not through the delegate-checked input methods below.
    void setText(std::string text) { editing_.setText(std::move(text)); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    TextViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextViewDelegate* delegate) { delegate_.set(delegate); }

    bool isEditing() const { return editing_.isEditing(); }
    // Follows editable_ alone; setEditable(false) makes the view refuse to be first responder
    // through this check.
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Text typed or pasted at the end; the delegate is asked once for the whole text.
    bool insertText(const std::string& text);
    bool replaceRange(TextRange range, const std::string& text);
    bool deleteBackward();

    // A tap makes the view first responder.
    bool simulateTap();
    void touchesEnded(const Touch& touch) override;
    // Returns the raw text with no masking, since text views have no secure entry.
    std::string displayedText() const override { return editing_.text(); }
    void applyNibAttributes(const NibAttributes& attributes) override;

  private:
    std::shared_ptr<Object> keepDelegateAlive() const override { return delegate_.keepAlive(); }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;

    // A 12-point system font, unlike the text field, which starts with Font::defaultFont().
    Font font_ = Font::systemFontOfSize(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    DelegateRef<TextViewDelegate> delegate_;
    // Declared last, so it is built after, and destroyed before, every field its callbacks read,
    // the delegate included.
    TextEditing editing_{*this, *this};
};

}  // namespace plat
