#pragma once
// What the driver reports of the app as JSON: the view tree, the screen stack and the open alerts.
// Text typed into a secure field is reported as dots, as the screen shows it.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"

namespace plat {

class View;
class ViewController;
class Window;

class AutomationSnapshot {
  public:
    // {"class","frame":{"x","y","width","height"} in window coordinates,"text","outlet","tag",
    //  "hidden","subviews":[...]} for the view and everything inside it.
    static nlohmann::ordered_json viewTree(const View& view);
    // One entry per level, the window's root first, then each presented screen:
    // {"class", "tab" (a tab root's current tab), "screens":[{"class","title"}]}; a navigation stack
    // lists its screens bottom-up, a tab root the screen of its current tab.
    static nlohmann::ordered_json screenStack(const Window& window);
    // [{"title","message","buttons":[...]}], oldest first.
    static nlohmann::ordered_json alerts(const std::vector<headless::AlertRecord>& alerts);
    // The text the view shows (a secure field's text as one dot per character).
    static std::string shownText(const View& view);
    // The title a screen shows in its navigation bar: the title view's text, else the item's title.
    static std::string screenTitle(ViewController& screen);
};

}  // namespace plat
