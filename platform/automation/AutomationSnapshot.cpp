/*
 * Turns the live window and view hierarchy into JSON for the driver's replies. viewTree recurses
 * through subviews, giving each view its frame in window coordinates and its shown text.
 * screenStack walks from the window's root through each presentedViewController, and levelEntry
 * reports a tab root by its current tab's screens only and any other level through screensOf.
 * Secure fields are masked in shownText, which both the tree and screenTitle's title-view search
 * read, so typed secrets never reach a reply.
 */
#include "platform/automation/AutomationSnapshot.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {

// Emits one dot per UTF-8 code point by counting only the bytes that are not continuation bytes
// (10xxxxxx). For example, "né" is the bytes n, 0xC3 and 0xA9; 0xA9 is skipped, which gives two
// dots.
std::string dots(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) out += "\u2022";
    }
    return out;
}

// The first text shown in the tree (a title view may be a label inside a plain view).
std::string firstText(const View& view) {
    std::string text = AutomationSnapshot::shownText(view);
    if (!text.empty()) return text;
    // The view's own text is tried before each subtree in order, so the first non-empty text in
    // depth-first order wins.
    for (const auto& child : view.subviews()) {
        text = firstText(*child);
        if (!text.empty()) return text;
    }
    return {};
}

nlohmann::ordered_json screenEntry(ViewController& screen) {
    return {{"class", screen.className()}, {"title", AutomationSnapshot::screenTitle(screen)}};
}

nlohmann::ordered_json screensOf(ViewController& container) {
    nlohmann::ordered_json screens = nlohmann::ordered_json::array();
    if (auto* stack = dynamic_cast<NavigationController*>(&container)) {
        for (const auto& screen : stack->viewControllers()) screens.push_back(screenEntry(*screen));
    } else {
        screens.push_back(screenEntry(container));
    }
    return screens;
}

nlohmann::ordered_json levelEntry(ViewController& level) {
    nlohmann::ordered_json entry = {{"class", level.className()}};
    // A tab root with no current tab answers "tab": null and an empty screens list; otherwise the
    // index picks the child screen whose stack is listed.
    if (headless::Harness::isTabRoot(level)) {
        auto tab = headless::Harness::currentTab(level);
        entry["tab"] = tab ? nlohmann::ordered_json(*tab) : nlohmann::ordered_json(nullptr);
        entry["screens"] = tab ? screensOf(*level.childViewControllers()[static_cast<std::size_t>(*tab)])
                               : nlohmann::ordered_json::array();
    } else {
        entry["screens"] = screensOf(level);
    }
    return entry;
}

}  // namespace

std::string AutomationSnapshot::shownText(const View& view) {
    if (const auto* field = dynamic_cast<const TextField*>(&view);
        field != nullptr && field->isSecureTextEntry()) {
        return dots(field->text());
    }
    return view.displayedText();
}

std::string AutomationSnapshot::screenTitle(ViewController& screen) {
    NavigationItem& item = screen.navigationItem();
    if (item.titleView()) {
        std::string text = firstText(*item.titleView());
        if (!text.empty()) return text;
    }
    // A title view wins only when it holds some text; otherwise the item's title is used, and the
    // screen's own title when that is empty too.
    return item.title().empty() ? screen.title() : item.title();
}

nlohmann::ordered_json AutomationSnapshot::viewTree(const View& view) {
    // Converting the bounds to a null view gives window coordinates, which is what the reported
    // frame uses.
    const Rect frame = view.convertRectToView(view.bounds(), nullptr);
    nlohmann::ordered_json subviews = nlohmann::ordered_json::array();
    for (const auto& child : view.subviews()) subviews.push_back(viewTree(*child));
    return {
        {"class", view.className()},
        {"frame", {{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}}},
        {"text", shownText(view)},
        {"outlet", view.outletName()},
        {"tag", view.tag()},
        {"hidden", view.isHidden()},
        {"subviews", std::move(subviews)},
    };
}

nlohmann::ordered_json AutomationSnapshot::screenStack(const Window& window) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    ViewController* level = window.rootViewController().get();
    if (level == nullptr) return levels;
    levels.push_back(levelEntry(*level));
    // Follows the presentation chain until a level presents nothing, so the last entry is the
    // topmost screen.
    while (ViewController* presented = level->presentedViewController()) {
        levels.push_back(levelEntry(*presented));
        level = presented;
    }
    return levels;
}

nlohmann::ordered_json AutomationSnapshot::alerts(const std::vector<headless::AlertRecord>& alerts) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& alert : alerts) {
        out.push_back({{"title", alert.title}, {"message", alert.message}, {"buttons", alert.buttons}});
    }
    return out;
}

}  // namespace plat
