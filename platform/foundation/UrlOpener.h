#pragma once
// Hands a URL (a web page, a "tel:" link) to the desktop's opener, `xdg-open`, as a single argument:
// no shell ever sees it. Tests install a recorder in its place and nothing is started.

#include <functional>
#include <string>
#include <string_view>

namespace plat {

class UrlOpener {
  public:
    using Recorder = std::function<void(const std::string& url)>;

    // True when the opener was started (or the recorder took the URL); an empty URL opens nothing.
    static bool open(std::string_view url);
    // Installs a recorder in place of the opener; an empty one restores it. Returns the previous.
    static Recorder setRecorderForTesting(Recorder recorder);
};

inline bool openUrl(std::string_view url) { return UrlOpener::open(url); }

}  // namespace plat
