#pragma once
// What an alert tells the object that manages it. Every method has a default.

namespace plat {

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    // A button was tapped by the user (not sent for dismissWithClickedButtonIndex from code).
    virtual void clickedButtonAtIndex(AlertView&, long buttonIndex) { (void)buttonIndex; }
    virtual void willDismissWithButtonIndex(AlertView&, long buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(AlertView&, long buttonIndex) { (void)buttonIndex; }
};

}  // namespace plat
