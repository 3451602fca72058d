#pragma once
// An on/off switch; a tap flips it and sends value-changed.

#include "platform/ui/Control.h"

namespace plat {

class Switch : public Control {
  public:
    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    // Sets the state from code (no action is sent).
    void setOn(bool on, bool animated = false);

    Size sizeThatFits(Size size) const override {
        (void)size;
        return {51, 31};
    }
    std::string displayedText() const override { return on_ ? "on" : "off"; }
    void applyNibAttributes(const NibAttributes& attributes) override;

  protected:
    void didTapInside() override;

  private:
    bool on_ = false;
};

}  // namespace plat
