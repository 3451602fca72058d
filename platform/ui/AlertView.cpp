/*
 * Keeps an alert's buttons in index order and moves the alert on and off the Application's open
 * list. The cancel button takes index 0 only when its title is non-empty. show() needs the alert
 * to be owned by a shared_ptr so the Application can hold it. tapButton sends clickedButtonAtIndex
 * and then dismisses; dismissal sends willDismiss, takes the alert off the open list, then sends
 * didDismiss. installAsAlertPresenter turns AlertSink requests into alerts and replays those
 * recorded before it ran.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/AlertSink.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

namespace plat {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
    delegate_.set(delegate);
    // An empty cancel title adds no button and leaves cancelIndex_ at -1, so the other titles
    // start at index 0.
    if (!cancelButtonTitle.empty()) {
        buttons_.push_back(std::move(cancelButtonTitle));
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
}

long AlertView::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    // Returns the new button's index, e.g. 2 when a cancel button and one other button already
    // exist.
    return static_cast<long>(buttons_.size()) - 1;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(buttons_.size())) return std::nullopt;
    return buttons_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
    if (visible_) return;
    // lock() yields nothing when no shared_ptr owns the alert, e.g. one made on the stack; the
    // cast gives the AlertView pointer type the Application stores.
    auto self = std::dynamic_pointer_cast<AlertView>(weak_from_this().lock());
    if (!self) {
        Log::line("AlertView: an alert must be held by a shared_ptr to be shown");
        return;
    }
    visible_ = true;
    // Clears the index of an earlier showing, so dismissedButtonIndex is empty while the alert is
    // up.
    dismissedIndex_.reset();
    Application::shared().alertShown(std::move(self));
}

void AlertView::dismissWithClickedButtonIndex(long index, bool) {
    if (!visible_) return;
    auto self = weak_from_this().lock();  // the open list may hold the last reference
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get()) d->willDismissWithButtonIndex(*this, index);
    if (!visible_) return;  // the delegate closed it already
    visible_ = false;
    dismissedIndex_ = index;
    // The alert leaves the open list before didDismiss, so the delegate already sees it gone.
    Application::shared().alertClosed(*this);
    if (auto* d = delegate_.get()) d->didDismissWithButtonIndex(*this, index);
}

bool AlertView::tapButton(long index) {
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return false;
    auto self = weak_from_this().lock();
    auto keep = delegate_.keepAlive();
    if (auto* d = delegate_.get()) d->clickedButtonAtIndex(*this, index);
    // If clickedButtonAtIndex already closed the alert, this call does nothing, yet tapButton
    // still returns true.
    dismissWithClickedButtonIndex(index, true);
    return true;
}

std::string AlertView::displayedText() const { return title_.empty() ? message_ : title_ + "\n" + message_; }

void AlertView::installAsAlertPresenter() {
    AlertSink::setPresenter([](const AlertRequest& request) {
        auto alert =
            std::make_shared<AlertView>(request.title, request.message, nullptr, request.cancelButton);
        alert->show();
    });
    // The recorded requests are taken and cleared, then each is sent again through AlertSink::show
    // after the presenter is set.
    auto waiting = AlertSink::recorded();
    AlertSink::clearRecorded();
    for (auto& request : waiting) AlertSink::show(request);
}

}  // namespace plat
