#pragma once
// A button of a navigation bar: a custom view (usually a Button), or a title with an action for which
// the bar makes a plain button.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Object.h"
#include "platform/ui/View.h"

namespace plat {

class BarButtonItem : public Object {
  public:
    explicit BarButtonItem(std::shared_ptr<View> customView);
    BarButtonItem(std::string title, const Object* target, std::string selector, Control::Action action);

    const std::shared_ptr<View>& customView() const { return customView_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& selector() const { return selector_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The view the bar shows: the custom view, or the button made for the title.
    std::shared_ptr<View> view();

  private:
    std::shared_ptr<View> customView_;
    std::string title_;
    std::string selector_;
    std::weak_ptr<Object> target_;
    bool hasTarget_ = false;
    Control::Action action_;
    bool enabled_ = true;
    std::shared_ptr<View> madeView_;
};

}  // namespace plat
