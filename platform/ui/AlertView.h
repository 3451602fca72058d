#pragma once
// A modal message with buttons. Button 0 is the cancel button when there is one, the other buttons
// follow in order. Several alerts may be up at once, the newest on top; while shown, the Application
// holds the alert (so a shown alert needs no other owner) and lists it among the open alerts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

namespace plat {

class AlertView : public View {
  public:
    // cancelButtonTitle "" means no cancel button.
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AlertViewDelegate* delegate) { delegate_.set(delegate); }

    // All button titles in index order.
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    long numberOfButtons() const { return static_cast<long>(buttons_.size()); }
    long addButtonWithTitle(std::string title);
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // -1 when there is no cancel button.
    long cancelButtonIndex() const { return cancelIndex_; }

    // Puts the alert on top of the open alerts. Showing an alert that is up does nothing.
    void show();
    bool isVisible() const { return visible_; }
    // Closes the alert as if button index had been tapped, without clickedButtonAtIndex:
    // willDismissWithButtonIndex, then didDismissWithButtonIndex. Does nothing when not shown.
    void dismissWithClickedButtonIndex(long index, bool animated);
    // The user taps button index: clickedButtonAtIndex, then the dismissal. False when the alert is not
    // up or has no such button.
    bool tapButton(long index);
    // The index the alert was closed with, once it is closed.
    std::optional<long> dismissedButtonIndex() const { return dismissedIndex_; }

    std::string displayedText() const override;

    // Makes AlertSink show real alerts (title, message, the one cancel button) and shows those that were
    // recorded before. The app calls it at start; the harness too.
    static void installAsAlertPresenter();

  private:
    std::string title_;
    std::string message_;
    DelegateRef<AlertViewDelegate> delegate_;
    std::vector<std::string> buttons_;
    long cancelIndex_ = -1;
    bool visible_ = false;
    std::optional<long> dismissedIndex_;
};

}  // namespace plat
