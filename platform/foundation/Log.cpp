/*
 * Each log line goes to the sink set by setSink, or to standard error with a newline when no sink
 * is set. One mutex guards the sink.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace plat {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::line(std::string_view text) {
    // The sink is copied under the lock and called outside it, so a sink may log or call setSink
    // without blocking on the mutex.
    Sink sink;
    {
        std::lock_guard lock(logMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(text);
        return;
    }
    // The line and its newline go out in a single fwrite call.
    std::string out(text);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    Sink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

}  // namespace plat
