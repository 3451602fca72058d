// Every screen of the app on the phone widths it meets: nothing a user can see reaches past the window's
// right edge or the edge of a view that cuts it off, and whatever reaches the right side of its
// superview at 320 points (a row, a field, a grid, a cell's label) keeps that gap, in proportion, on the
// wider screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "shell/VRNTabBarViewController.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CourierServerFixture;

constexpr double kDesignWidth = 320;
// The gap, at 320 points, to the superview's right edge within which a view counts as reaching it.
constexpr double kEdgeGap = 20;
constexpr double kSlack = 0.5;

const plat::Size kWidths[] = {{320, 568}, {375, 667}, {414, 736}};

// One view as a user sees it, keyed by its place in the window's tree.
struct Seen {
    std::string what;
    plat::Rect rect;      // in the window
    double gap;           // to the superview's right edge
    bool placedByParent;  // a button's title or image, which the button places itself
};
using Walk = std::map<std::string, Seen>;

plat::Rect intersection(const plat::Rect& a, const plat::Rect& b) {
    double x = std::max(a.minX(), b.minX());
    double y = std::max(a.minY(), b.minY());
    return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

std::string describe(const plat::View& view) {
    std::ostringstream out;
    out << plat::ClassRegistry::nameOf(typeid(view)).value_or(typeid(view).name());
    if (!view.outletName().empty()) out << " outlet=" << view.outletName();
    if (std::string text = view.displayedText(); !text.empty()) out << " text=\"" << text << '"';
    return out.str();
}

// Collects the visible views under view; a view fully cut off by a scrolling or clipping ancestor is not
// visible. `limit` is the right edge nothing may pass: the window's, narrowed by each ancestor that cuts
// its content off and does not scroll sideways.
void walk(const plat::View& view, const std::string& path, plat::Rect clip, double limit, Walk& seen,
          std::vector<std::string>& faults) {
    if (view.isHidden() || view.alpha() <= 0) return;
    plat::Rect rect = view.convertRectToView(view.bounds(), nullptr);
    plat::Rect shown = intersection(clip, rect);
    if (shown.isEmpty()) return;
    const plat::View* parent = view.superview();
    const double gap = parent ? parent->convertRectToView(parent->bounds(), nullptr).maxX() - rect.maxX() : 0;
    auto* button = dynamic_cast<const plat::Button*>(parent);
    const bool placed = button && (&view == &button->titleLabel() || &view == &button->imageView());
    seen[path] = {describe(view), rect, gap, placed};
    if (rect.maxX() > limit + kSlack) {
        std::ostringstream out;
        out << describe(view) << " ends at " << rect.maxX() << ", past " << limit;
        faults.push_back(out.str());
    }
    auto* scroll = dynamic_cast<const plat::ScrollView*>(&view);
    if (scroll || view.clipsToBounds()) {
        clip = shown;
        bool scrollsSideways = scroll && scroll->contentSize().width > view.bounds().width() + kSlack;
        if (!scrollsSideways) limit = std::min(limit, rect.maxX());
    }
    const auto& children = view.subviews();
    for (std::size_t i = 0; i < children.size(); ++i)
        walk(*children[i], path + "/" + std::to_string(i), clip, limit, seen, faults);
}

// The screen classes: every registered screen of the app but the containers.
std::vector<std::string> screenClasses() {
    std::vector<std::string> out;
    for (const std::string& name : plat::ClassRegistry::names()) {
        auto screen = plat::ClassRegistry::createAs<plat::ViewController>(name);
        if (!screen || typeid(*screen) == typeid(plat::ViewController) ||
            dynamic_cast<plat::NavigationController*>(screen.get()) ||
            dynamic_cast<VRNTabBarViewController*>(screen.get()))
            continue;
        out.push_back(name);
    }
    return out;
}

VRNTabBarViewController& tabRoot() {
    return dynamic_cast<VRNTabBarViewController&>(
        *plat::Application::shared().keyWindow()->rootViewController());
}

// Opens the screen as the app does: a tab's screen by its tab, any other in a stack of its own presented
// over the tabs. A logged-in customer, so the screens behind the login show their own content.
Walk openAndWalk(const std::string& name, plat::Size size, std::vector<std::string>& faults) {
    CourierServerFixture server;
    AppSession app(size);
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", apptest::kDemoMobile}},
                                apptest::kDemoPassword);
    // The tab screens read the login state when they come into view again.
    EXPECT_TRUE(app.selectTab(1));
    EXPECT_TRUE(app.selectTab(0));
    long tab = -1;
    for (long i = 0; auto* screen = app.tabScreen(i); ++i)
        if (plat::ClassRegistry::nameOf(typeid(*screen)) == name) tab = i;
    if (tab >= 0) {
        EXPECT_TRUE(app.selectTab(tab));
    } else {
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({plat::ClassRegistry::createAs<plat::ViewController>(name)});
        tabRoot().presentViewController(stack, false);
    }
    plat::ViewController* shown = tab >= 0 ? app.tabScreen(tab) : app->topContentScreen();
    EXPECT_EQ(plat::ClassRegistry::nameOf(typeid(*shown)), name);
    app->advance(5);
    app->layout();
    Walk seen;
    plat::Window& window = *app->window();
    walk(window, "", window.bounds(), window.bounds().width(), seen, faults);
    return seen;
}

class ScreenWidths : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenWidths, FitsEveryPhoneWidth) {
    const std::string& name = GetParam();
    std::map<double, Walk> walks;
    for (plat::Size size : kWidths) {
        SCOPED_TRACE(name + " at " + std::to_string(static_cast<int>(size.width)));
        std::vector<std::string> faults;
        walks[size.width] = openAndWalk(name, size, faults);
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
    for (const auto& [path, narrow] : walks[kDesignWidth]) {
        if (narrow.placedByParent || narrow.gap < -kSlack || narrow.gap > kEdgeGap) continue;
        for (plat::Size size : kWidths) {
            auto it = walks[size.width].find(path);
            if (it == walks[size.width].end()) continue;
            EXPECT_LE(it->second.gap, std::max(0.0, narrow.gap) * size.width / kDesignWidth + 1)
                << name << " at " << size.width << ": " << it->second.what << " ends " << narrow.gap
                << " before its superview's right edge at 320, " << it->second.gap << " here";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenWidths, ::testing::ValuesIn(screenClasses()),
                         [](const ::testing::TestParamInfo<std::string>& screen) { return screen.param; });

}  // namespace
