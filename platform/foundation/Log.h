#pragma once
// The platform log: diagnostic lines of the app. Lines go to standard error unless a sink is set
// (tests and the automation driver capture them). Nothing logged may carry request parameters,
// reply texts or passwords; callers are responsible for that.

#include <functional>
#include <string_view>

namespace plat {

class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    static void line(std::string_view text);
    // Replaces the sink; an empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
};

}  // namespace plat
