#include "platform/foundation/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"

extern char** environ;

namespace plat {
namespace {
std::mutex& recorderMutex() {
    static std::mutex m;
    return m;
}
UrlOpener::Recorder& recorder() {
    static UrlOpener::Recorder r;
    return r;
}
}  // namespace

bool UrlOpener::open(std::string_view url) {
    if (url.empty()) return false;
    std::string text(url);
    Recorder record;
    {
        std::lock_guard lock(recorderMutex());
        record = recorder();
    }
    if (record) {
        record(text);
        return true;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, text.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        Log::line("xdg-open could not be started");
        return false;
    }
    // The opener may outlive the request (some desktops keep it until the page closes); reap it
    // whenever it ends so it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

UrlOpener::Recorder UrlOpener::setRecorderForTesting(Recorder replacement) {
    std::lock_guard lock(recorderMutex());
    Recorder previous = std::move(recorder());
    recorder() = std::move(replacement);
    return previous;
}

}  // namespace plat
