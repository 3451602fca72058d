#pragma once
// Builds and configures the button of one navigation-bar button by its item type: 0 is a default
// (titled) item, 1 is a back item whose title sits 5 points in from the left.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Object.h"

class NavBarButtonItem : public plat::Object {
  public:
    static constexpr int kDefaultItem = 0;
    static constexpr int kBackItem = 1;

    // initWithType:
    explicit NavBarButtonItem(int type);

    int itemType() const { return itemType_; }
    void setItemType(int type);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Touch-up-inside on the button runs the action; the target (not owned) is the object the action
    // belongs to, and the action is skipped once it is gone.
    void setTarget(const plat::Object* target, std::string selector, plat::Control::Action withAction);
    void titleOffsetWithType();
    const std::shared_ptr<plat::Button>& button() const { return button_; }

    static std::shared_ptr<NavBarButtonItem> defauleItemWithTarget(const plat::Object* target,
                                                                   std::string selector,
                                                                   plat::Control::Action action,
                                                                   std::string title);
    static std::shared_ptr<NavBarButtonItem> backItemWithTarget(const plat::Object* target,
                                                                std::string selector,
                                                                plat::Control::Action action,
                                                                std::string title);

  private:
    static std::shared_ptr<NavBarButtonItem> itemWithType(int type, const plat::Object* target,
                                                          std::string selector, plat::Control::Action action,
                                                          std::string title);

    int itemType_ = kDefaultItem;
    std::shared_ptr<plat::Button> button_;
    std::string title_;
};
