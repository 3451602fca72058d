/*
 * A navigation bar that mirrors its top item. setItems() moves the change observer to the new top
 * item, and showTopItem() swaps the left, title and right views in as subviews, which
 * layoutSubviews() then places.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace plat {
namespace {
constexpr double kBarHeight = 44;
constexpr double kSideInset = 5;
}  // namespace

NavigationBar::NavigationBar()
    : NavigationBar(Rect{0, Screen::statusBarHeight(), Screen::mainScreen().bounds().width(), kBarHeight}) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {}

NavigationBar::~NavigationBar() {
    // The observer captures this, so it is cleared before the bar goes away.
    if (!items_.empty()) items_.back()->setChangeObserver(nullptr);
}

// Only the top item is observed, since only its views are shown, and the animated flag is ignored.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    if (!items_.empty()) items_.back()->setChangeObserver(nullptr);
    items_ = std::move(items);
    if (!items_.empty()) items_.back()->setChangeObserver([this] { showTopItem(); });
    showTopItem();
}

NavigationItem* NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back().get(); }

NavigationItem* NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get();
}

void NavigationBar::showTopItem() {
    for (auto* shown : {&shownTitle_, &shownLeft_, &shownRight_}) {
        // A view is removed only while it is still the bar's subview, so one since moved elsewhere
        // stays in its new parent.
        if (*shown && (*shown)->superview() == this) (*shown)->removeFromSuperview();
        shown->reset();
    }
    if (NavigationItem* top = topItem()) {
        // A title view wins over the title text. The bar's label is created once, reused, and
        // resized to each new title.
        if (top->titleView()) {
            shownTitle_ = top->titleView();
        } else if (!top->title().empty()) {
            if (!titleLabel_) {
                titleLabel_ = std::make_shared<Label>();
                titleLabel_->setFont(Font::boldSystemFontOfSize(17));
                titleLabel_->setTextAlignment(TextAlignment::Center);
            }
            titleLabel_->setText(top->title());
            titleLabel_->sizeToFit();
            shownTitle_ = titleLabel_;
        }
        if (top->leftBarButtonItem()) shownLeft_ = top->leftBarButtonItem()->view();
        if (top->rightBarButtonItem()) shownRight_ = top->rightBarButtonItem()->view();
        for (auto* shown : {&shownLeft_, &shownTitle_, &shownRight_})
            if (*shown) View::addSubview(*shown);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    Rect b = bounds();
    if (shownLeft_) {
        Rect f = shownLeft_->frame();
        // Side views keep their own size and are centred vertically; for example, a 30-high button
        // in a 44-high bar gets y = 7.
        shownLeft_->setFrame({kSideInset, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (shownRight_) {
        Rect f = shownRight_->frame();
        shownRight_->setFrame(
            {b.width() - kSideInset - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (shownTitle_) {
        Rect f = shownTitle_->frame();
        shownTitle_->setFrame(
            {(b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
}

void NavigationBar::setFrame(const Rect& frame) { View::setFrame(frame); }

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kBarHeight}; }

}  // namespace plat
