/*
 * Keeps one process-wide state guarded by a mutex: show records a request while no presenter is
 * set and otherwise forwards it to the presenter.
 */
#include "platform/foundation/AlertSink.h"

#include <mutex>

namespace plat {
namespace {
struct State {
    std::mutex mutex;
    AlertSink::Presenter presenter;
    std::vector<AlertRequest> recorded;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void AlertSink::show(AlertRequest request) {
    AlertSink::Presenter presenter;
    {
        std::lock_guard lock(state().mutex);
        if (!state().presenter) {
            state().recorded.push_back(std::move(request));
            return;
        }
        presenter = state().presenter;
    }
    // The presenter is copied under the lock and called after the lock is released, so a presenter
    // may itself call show or setPresenter without deadlocking on the non-recursive mutex.
    presenter(request);
}

AlertSink::Presenter AlertSink::setPresenter(Presenter presenter) {
    std::lock_guard lock(state().mutex);
    Presenter old = std::move(state().presenter);
    state().presenter = std::move(presenter);
    return old;
}

std::vector<AlertRequest> AlertSink::recorded() {
    std::lock_guard lock(state().mutex);
    return state().recorded;
}

void AlertSink::clearRecorded() {
    std::lock_guard lock(state().mutex);
    state().recorded.clear();
}

}  // namespace plat
