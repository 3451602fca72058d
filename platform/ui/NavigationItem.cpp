/*
 * Holds a title, a title view and bar button items. Each setter calls changed(), which runs the
 * single observer.
 */
#include "platform/ui/NavigationItem.h"

namespace plat {

void NavigationItem::changed() {
    if (observer_) {
        // The copy keeps the callable alive while it runs, even if it replaces or clears
        // observer_.
        auto observer = observer_;  // the observer may replace itself
        observer();
    }
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_ = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_ = std::move(item);
    changed();
}

}  // namespace plat
