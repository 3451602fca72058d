// Every screen of the app on the phone widths it meets: nothing a user can see reaches past the window's
// right edge or the edge of a view that cuts it off, and whatever reaches the right side of its
// superview at 320 points (a row, a field, a grid, a cell's label) keeps that gap, in proportion, on the
// wider screens.
//
// The text is read whole: every label's text fits the lines it shows or ends in "…", and no view that
// holds text reaches out of a view that cuts it off (a view that clips, a table's row, which the next row
// covers, a scroll view's content). Text is measured the way the renderer draws it, and the layout
// measures it the same way, as in the app. Besides every screen opened bare, the screens are opened with
// the stand-in server's demo data and with long values.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "parcel/BillHistory.h"
#include "parcel/NearbyLocationViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "parcel/SiteDetailViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/map/LocationSource.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "shell/VRNTabBarViewController.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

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

bool truncates(plat::LineBreakMode mode) {
    return mode == plat::LineBreakMode::TruncateHead || mode == plat::LineBreakMode::TruncateMiddle ||
           mode == plat::LineBreakMode::TruncateTail;
}

// Where a view that holds text draws, in the window; nullopt for a view that holds none. A label's text
// is measured as the renderer sets it: when it is taller than the label it stands out above and below.
// A label whose text does not fit its lines and does not end in "…" is a fault.
std::optional<plat::Rect> textArea(const plat::View& view, const plat::Rect& rect,
                                   std::vector<std::string>& faults) {
    if (dynamic_cast<const plat::TextField*>(&view) || dynamic_cast<const plat::TextView*>(&view))
        return rect;
    auto* label = dynamic_cast<const plat::Label*>(&view);
    if (!label || label->text().empty()) return std::nullopt;
    // As the renderer sets it: a label may fit a long text in a smaller font.
    const plat::Label::TextFit fit = label->textFit();
    const plat::Font font = fit.font;
    const int lines = fit.numberOfLines;
    const plat::LineBreakMode mode = fit.lineBreakMode;
    const double width = lines == 1 ? 0 : rect.width();
    const plat::TextMetrics whole = plat::TextMetrics::of(label->text(), font, width, 0);
    const plat::TextMetrics shown = plat::TextMetrics::of(label->text(), font, width, lines);
    const bool cut = whole.lines > shown.lines || (lines == 1 && whole.size.width > rect.width() + kSlack);
    if (cut && !truncates(mode)) {
        std::ostringstream out;
        out << describe(view) << " needs " << whole.lines << " lines of " << whole.size.width << " points in "
            << font.pointSize() << " points but shows " << shown.lines << " in " << rect.width()
            << ", and its end is lost without \"…\"";
        faults.push_back(out.str());
    }
    if (shown.size.height <= rect.height()) return rect;
    const double over = (shown.size.height - rect.height()) / 2;
    return plat::Rect{rect.x(), rect.y() - over, rect.width(), shown.size.height};
}

bool inside(const plat::Rect& inner, const plat::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// What cuts off the views under it, in the window: a view that clips, a table's row (the next row covers
// what reaches past it), or the whole content of a scroll view (what is scrolled away is not cut).
struct Cut {
    std::string what;
    plat::Rect rect;
};

// Collects the visible views under view; a view fully cut off by a scrolling or clipping ancestor is not
// visible. `limit` is the right edge nothing may pass: the window's, narrowed by each ancestor that cuts
// its content off and does not scroll sideways.
void walk(const plat::View& view, const std::string& path, plat::Rect clip, double limit,
          std::vector<Cut> cuts, Walk& seen, std::vector<std::string>& faults) {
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
    if (auto area = textArea(view, rect, faults)) {
        for (const Cut& cut : cuts) {
            if (inside(*area, cut.rect)) continue;
            std::ostringstream out;
            out << describe(view) << " draws at (" << area->x() << ", " << area->y() << ", " << area->width()
                << " x " << area->height() << "), partly outside " << cut.what << " at (" << cut.rect.x()
                << ", " << cut.rect.y() << ", " << cut.rect.width() << " x " << cut.rect.height() << ")";
            faults.push_back(out.str());
        }
    }
    auto* scroll = dynamic_cast<const plat::ScrollView*>(&view);
    if (scroll || view.clipsToBounds()) {
        clip = shown;
        bool scrollsSideways = scroll && scroll->contentSize().width > view.bounds().width() + kSlack;
        if (!scrollsSideways) limit = std::min(limit, rect.maxX());
    }
    if (scroll) {
        const plat::Size content = scroll->contentSize();
        const plat::Rect all{0, 0, std::max(content.width, view.bounds().width()),
                             std::max(content.height, view.bounds().height())};
        cuts.push_back({"the content of " + describe(view), view.convertRectToView(all, nullptr)});
    } else if (view.clipsToBounds() || dynamic_cast<const plat::TableViewCell*>(&view)) {
        cuts.push_back({describe(view), rect});
    }
    const auto& children = view.subviews();
    for (std::size_t i = 0; i < children.size(); ++i)
        walk(*children[i], path + "/" + std::to_string(i), clip, limit, cuts, seen, faults);
}

Walk walkWindow(plat::headless::Harness& app, std::vector<std::string>& faults) {
    app.layout();
    Walk seen;
    plat::Window& window = *app.window();
    walk(window, "", window.bounds(), window.bounds().width(), {}, seen, faults);
    return seen;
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
    return walkWindow(app.harness(), faults);
}

// Layout measures text the way the renderer draws it, as the app does in its window.
class MeasuredText {
  public:
    MeasuredText() { plat::TextMetrics::installAsFontMeasurer(); }
    ~MeasuredText() { plat::Font::setMeasurer({}); }
    MeasuredText(const MeasuredText&) = delete;
    MeasuredText& operator=(const MeasuredText&) = delete;
};

class ScreenWidths : public ::testing::TestWithParam<std::string> {
    MeasuredText measured_;
};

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

// Long values a user meets: an address in many parts, and one of 60 characters.
constexpr char kLongAddress[] = "广东省 深圳市 南山区 科技南路18号高新技术产业园区W1-A栋十八层1808室";
constexpr char k60Characters[] =
    "广东省深圳市南山区粤海街道科技南路十八号高新技术产业园区西区一号楼A栋十八层一八零八室前台转交张三先生收"
    "件请提前来电联系";

// A screen presented over the tabs in a stack of its own, as its opener would show it.
void present(std::shared_ptr<plat::ViewController> screen) {
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    stack->setViewControllers({std::move(screen)});
    tabRoot().presentViewController(stack, false);
}

std::shared_ptr<plat::ViewController> orderWithAddress(const char* address) {
    auto order = std::make_shared<OrderDetailViewController>();
    order->setOrderno("1765000000123");
    order->setLinkMan("张三");
    order->setTel(apptest::kDemoMobile);
    order->setAddress(address);
    order->setStatus("配送中");
    return order;
}

std::shared_ptr<plat::ViewController> siteNamed(const char* name) {
    auto site = std::make_shared<SiteDetailViewController>();
    site->setSiteName(name);
    site->setTellString("0755-86001234");
    return site;
}

// Opens screens with data the way a user gets there; `look` checks what is on screen now.
using Look = std::function<void()>;
struct Scene {
    const char* name;
    std::function<void(AppSession& app, const Look& look)> run;
};

// Test names and messages name a scene by its name.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// The screen made with the value, as its opener would show it.
std::function<void(AppSession&, const Look&)> showing(
    std::shared_ptr<plat::ViewController> (*make)(const char*), const char* value) {
    return [make, value](AppSession&, const Look& look) {
        present(make(value));
        look();
    };
}

const Scene kScenes[] = {
    {"DemoOrders",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app.openLoginFromMeTab());
         ASSERT_TRUE(app.logIn(apptest::kDemoMobile, apptest::kDemoPassword));
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         ASSERT_TRUE(app->tapAction("onclick:"));
         look();
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         ASSERT_EQ(app.topTitle(), "订单详情");
         look();
     }},
    {"OrderLongAddress", showing(orderWithAddress, kLongAddress)},
    {"Order60Characters", showing(orderWithAddress, k60Characters)},
    {"DemoSites",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         auto* search = dynamic_cast<SiteSearchViewController*>(app.topStack()->topViewController());
         ASSERT_NE(search, nullptr);
         search->areaEdit()->setText("广东省 深圳市 南山区");
         ASSERT_TRUE(app->tapAction("onClick:"));
         ASSERT_GT(app->findTable("tableView")->numberOfRowsInSection(0), 0);
         look();
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         look();
     }},
    {"SiteLongName", showing(siteNamed, kLongAddress)},
    {"Site60Characters", showing(siteNamed, k60Characters)},
    {"WaybillHistoryAndTrace",
     [](AppSession& app, const Look& look) {
         BillHistory::record("100000000001");
         BillHistory::record("100000000002");
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         look();
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         ASSERT_EQ(app.topTitle(), "运单号:100000000001");
         look();
     }},
    {"NearbySites",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(2, 0, "tableView"));
         auto* nearby = dynamic_cast<NearbyLocationViewController*>(app.topStack()->topViewController());
         ASSERT_NE(nearby, nullptr);
         plat::LocationSource::shared().feed(22.5400, 113.9540);
         app.settle();
         app->advance(1);
         const auto& map = *nearby->mapView();
         ASSERT_GT(map.annotations().size(), 1u);
         look();
         // Each site's callout in turn.
         for (const auto& site : map.annotations()) {
             nearby->mapView()->selectAnnotation(site);
             look();
         }
     }},
};

class ScreensWithData : public ::testing::TestWithParam<Scene> {
    testsupport::ScopedLocation location_;
    MeasuredText measured_;
};

TEST_P(ScreensWithData, ShowTheirTextWhole) {
    for (plat::Size size : kWidths) {
        SCOPED_TRACE(std::string(GetParam().name) + " at " + std::to_string(static_cast<int>(size.width)));
        CourierServerFixture server(static_cast<std::int64_t>(plat::headless::Harness::Options{}.startTime));
        AppSession app(size);
        std::set<std::string> faults;
        GetParam().run(app, [&] {
            std::vector<std::string> now;
            walkWindow(app.harness(), now);
            faults.insert(now.begin(), now.end());
        });
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreensWithData, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; });

}  // namespace
