/*
 * start goes through the installed engine when one is set, and otherwise through LocateMeSession,
 * whose Result is turned into an Address.
 */
#include "shell/LocateMe.h"

#include "shell/LocateMeSession.h"

namespace {
LocateMe::Engine& installedEngine() {
    // This function-local static is empty until setEngine runs and is shared by every LocateMe.
    static LocateMe::Engine engine;
    return engine;
}
}  // namespace

LocateMe::Engine LocateMe::setEngine(Engine engine) {
    Engine previous = std::move(installedEngine());
    installedEngine() = std::move(engine);
    return previous;
}

void LocateMe::start(plat::Size mapSize, Handler handler) {
    // The old session is released first, so its handler stops before the new session begins.
    session_.reset();
    if (const Engine& engine = installedEngine()) {
        session_ = engine(mapSize, std::move(handler));
        return;
    }
    session_ =
        LocateMeSession::start(mapSize, [handler = std::move(handler)](const LocateMeSession::Result& found) {
            handler(Address{found.province, found.city, found.district, found.street});
        });
}
