#pragma once
// The editing steps that text fields and text views share; each view keeps one and says through Steps
// what its delegate is asked and told. Beginning: the delegate may refuse, the previous first responder
// must resign, the view takes the window's focus, then the view hears of it. Ending: the delegate may
// refuse, the view gives the focus back, then hears of it. A change: the range is cut to the text, the
// delegate's change rule may refuse it, the text changes and is redrawn, then the view hears of it.
// A handler may resign the view or drop the last hold on it or its delegate at any step, so both stay
// alive until the step is over.

#include <memory>
#include <string>

#include "platform/ui/TextRange.h"

namespace plat {

class Object;
class View;

class TextEditing {
  public:
    class Steps {
      public:
        // A hold on the delegate for the length of a step (null when it is not tracked).
        virtual std::shared_ptr<Object> keepDelegateAlive() const = 0;
        virtual bool shouldBeginEditing() = 0;
        virtual void didBeginEditing() = 0;
        virtual bool shouldEndEditing() = 0;
        virtual void didEndEditing() = 0;
        virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
        virtual void didChangeText() = 0;

      protected:
        ~Steps() = default;
    };

    // Both belong to the view that keeps this core, and outlive it.
    TextEditing(View& view, Steps& steps) : view_(view), steps_(steps) {}
    TextEditing(const TextEditing&) = delete;
    TextEditing& operator=(const TextEditing&) = delete;

    const std::string& text() const { return text_; }
    // Code setting the text: no question, no news.
    void setText(std::string text) { text_ = std::move(text); }
    bool isEditing() const { return editing_; }

    bool begin();
    bool end();
    // Each returns false when the text did not change.
    bool replace(TextRange range, const std::string& replacement);
    // At the end of the text; the delegate is asked once for the whole text.
    bool insert(const std::string& text);
    bool deleteBackward();

  private:
    View& view_;
    Steps& steps_;
    std::string text_;
    bool editing_ = false;
};

}  // namespace plat
