// Every screen of the app on the phone widths it meets: nothing a user can see reaches past the window's
// right edge or the edge of a view that cuts it off, and whatever reaches the right side of its
// superview at 320 points (a row, a field, a grid, a cell's label) keeps that gap, in proportion, on the
// wider screens.
//
// The text is read as the renderer draws it: every text it sets (labels, fields, callouts, bars, alerts)
// is recorded with the lines it shows, and each must show its whole text or end in "…", add no character
// (a hyphen of the text engine's), draw no glyph outside its view or cut by a view around it, and not end
// in "…" where its label at the smallest readable size would hold it whole. Every screen is opened bare,
// then the screens are opened as a user reaches them, with the stand-in server's demo data and with the
// long values customers have (their name, e-mail, addresses, trace events, site and place names).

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

#include "account/LoginViewController.h"
#include "parcel/BillHistory.h"
#include "parcel/NearbyLocationViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "parcel/SiteDetailViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/LocationSource.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Renderer.h"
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
#include "server/SqlDatabase.h"
#include "server/SqlStatement.h"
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
// A glyph's ink may overhang its advance a little; a glyph cut off loses points of it.
constexpr double kInkSlack = 1;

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

bool inside(const plat::Rect& inner, const plat::Rect& outer, double slack = kSlack) {
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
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

// What cuts off a view's drawing around it: the views that clip, the table rows (the next row covers
// what reaches past one) and the whole content of the scroll views (what is scrolled away is not cut).
std::vector<Cut> cutsAround(const plat::View& view) {
    std::vector<Cut> cuts;
    for (const plat::View* up = view.superview(); up; up = up->superview()) {
        if (auto* scroll = dynamic_cast<const plat::ScrollView*>(up)) {
            const plat::Size content = scroll->contentSize();
            const plat::Rect all{0, 0, std::max(content.width, up->bounds().width()),
                                 std::max(content.height, up->bounds().height())};
            cuts.push_back({"the content of " + describe(*up), up->convertRectToView(all, nullptr)});
        } else if (up->clipsToBounds() || dynamic_cast<const plat::TableViewCell*>(up)) {
            cuts.push_back({describe(*up), up->convertRectToView(up->bounds(), nullptr)});
        }
    }
    return cuts;
}

std::string rectText(const plat::Rect& r) {
    std::ostringstream out;
    out << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
    return out.str();
}

std::string linesText(const plat::TextRecord& drawn) {
    std::string out;
    for (const std::string& line : drawn.lines) out += (out.empty() ? "\"" : " / \"") + line + '"';
    return out + (drawn.ellipsized ? " (ellipsized)" : "");
}

// The smallest size a label's text may be set in before it ends in "…": its own, or the one the
// detail values shrink to.
constexpr double kReadableMinimum = 10;

// The smallest size at which the label's box, in as many lines as its height holds, would show the whole
// text; nullopt when none would. For a label that ends its text in "…".
std::optional<double> wouldFitSmaller(const plat::Label& label) {
    for (const plat::View* up = label.superview(); up; up = up->superview())
        if (dynamic_cast<const plat::AnnotationView*>(up))
            return std::nullopt;  // a callout, sized to its text
    const double smallest = label.minimumFontSize() > 0 ? label.minimumFontSize() : kReadableMinimum;
    if (smallest >= label.font().pointSize()) return std::nullopt;
    const plat::Size box = label.bounds().size;
    const plat::Font font(smallest, label.font().isBold());
    const plat::Size whole = font.sizeOfText(label.text(), box.width, 0);
    if (whole.width <= box.width + kSlack && whole.height <= box.height + kSlack) return smallest;
    return std::nullopt;
}

// A view whose box the user sees (filled, framed, or a field): its text must stay inside it. A clear
// label may let its text stand out above and below, as long as nothing around cuts it.
bool showsItsBox(const plat::View& view) {
    return view.backgroundColor().a() > 0 || view.layer().borderWidth() > 0 ||
           dynamic_cast<const plat::TextField*>(&view);
}

// Draws the window as the app's window does and reads every text as it was set.
void checkDrawnTexts(plat::headless::Harness& app, std::vector<std::string>& faults, std::string* shown) {
    app.layout();
    plat::Renderer renderer;
    renderer.setRecordsTexts(true);
    renderer.renderWindow(*app.window(), 1);
    const plat::FrameStats& frame = renderer.lastFrame();
    if (frame.unknownGlyphs > 0)
        faults.push_back(std::to_string(frame.unknownGlyphs) + " glyphs drawn as boxes: no font has them");
    for (const plat::TextRecord& drawn : frame.textRecords) {
        if (shown) *shown += drawn.text + '\n';
        const std::string what = drawn.view ? describe(*drawn.view) : "the alert's \"" + drawn.text + '"';
        auto fault = [&](const std::string& message) { faults.push_back(what + ' ' + message); };
        if (drawn.hyphenAdded) fault("is shown as " + linesText(drawn) + " with a hyphen that is not in it");
        if (!drawn.whole && !drawn.ellipsized && !drawn.keepsEndVisible)
            fault("shows only " + linesText(drawn) + ": its end is lost without \"…\"");
        // What is painted of the glyphs; a field being typed into may cut its start to show the caret.
        plat::Rect painted = intersection(drawn.ink, drawn.painterClip);
        if (!drawn.keepsEndVisible && !drawn.ink.isEmpty() &&
            !inside(drawn.ink, drawn.painterClip, kInkSlack))
            fault("draws its glyphs at " + rectText(drawn.ink) + " but is cut to " +
                  rectText(drawn.painterClip) + ", mid-character, without \"…\"");
        // A blank's ink is a speck of nothing.
        if (!drawn.view || painted.width() < 1 || painted.height() < 1) continue;
        const plat::Rect own = drawn.view->convertRectToView(drawn.view->bounds(), nullptr);
        if (dynamic_cast<const plat::ScrollView*>(drawn.view)) {
            painted = intersection(painted, own);  // its own content scrolls under it
        } else if (showsItsBox(*drawn.view) && !inside(painted, own, kInkSlack)) {
            fault("shows " + linesText(drawn) + " at " + rectText(painted) + ", outside its view at " +
                  rectText(own));
        }
        for (const Cut& cut : cutsAround(*drawn.view)) {
            if (!inside(painted, cut.rect, kInkSlack))
                fault("draws at " + rectText(painted) + ", partly outside " + cut.what + " at " +
                      rectText(cut.rect));
        }
        auto* label = dynamic_cast<const plat::Label*>(drawn.view);
        if (!label || !drawn.ellipsized) continue;
        if (auto size = wouldFitSmaller(*label)) {
            std::ostringstream out;
            out << "ends in \"…\" (" << linesText(drawn) << ") although its box at " << *size
                << " points would hold it whole";
            fault(out.str());
        }
    }
}

// The views' places, and the faults of what they show; every text drawn is added to `shown`.
Walk walkWindow(plat::headless::Harness& app, std::vector<std::string>& faults,
                std::string* shown = nullptr) {
    app.layout();
    Walk seen;
    plat::Window& window = *app.window();
    walk(window, "", window.bounds(), window.bounds().width(), seen, faults);
    checkDrawnTexts(app, faults, shown);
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

// Long values customers have.
constexpr char kLongName[] = "欧阳娜娜·阿卜杜热合曼·买买提江";                              // 16 characters
constexpr char kLongEmail[] = "zhangsan.wangxiaoming2015@shenzhen-nanshan-example.com.cn";  // 57
// An address in many parts, and a detail address of 60 characters.
constexpr char kLongAddress[] = "广东省 深圳市 南山区 科技南路18号高新技术产业园区W1-A栋十八层1808室";
constexpr char k60Characters[] =
    "广东省深圳市南山区粤海街道科技南路十八号高新技术产业园区西区一号楼A栋十八层一八零八室前台转交张三先生收"
    "件请提前来电联系";
// A trace event of 70 characters.
constexpr char kLongEvent[] =
    "【深圳市南山区】快件已到达 南山科技园网点，派件员：王小明，电话：13800138000，请保持电话畅通，如有疑问请"
    "致电客服热线95338。";
// Site names of 36 characters, a long street, long place names, and where they lie.
constexpr const char* kLongSites[] = {
    "鹭程快递伊犁哈萨克自治州察布查尔锡伯自治县察布查尔镇锡伯古尔斋街服务网点",
    "鹭程快递伊犁察布查尔锡伯自治县察布查尔镇锡伯古尔斋街综合服务网点（西区）",
    "鹭程快递伊犁哈萨克自治州察布查尔锡伯自治县孙扎齐牛录乡便民服务网点一部",
};
constexpr char kLongStreet[] = "察布查尔镇锡伯古尔斋街与孙扎齐路交叉口东南侧伊犁河谷商贸物流园区综合楼";
constexpr char kLongProvince[] = "新疆维吾尔自治区";
constexpr char kLongCity[] = "伊犁哈萨克自治州";
constexpr char kLongCounty[] = "察布查尔锡伯自治县";
constexpr double kLongLat = 43.8400, kLongLng = 81.1500;
constexpr char kLongDuration[] = "2-3天（节假日顺延，偏远地区及乡镇另加1-2天，以派件网点为准）";
// A refusal longer than the tallest screen holds: its alert cannot show all of it.
constexpr char kRefusal[] =
    "您的账号因连续多次输入错误密码已被临时锁定，请于30分钟后再试；如需立即使用，请点击“忘记密码”通过短信验证"
    "码重置"
    "密码。";
std::string longRefusal() {
    std::string message;
    for (int i = 0; i < 12; ++i) message += kRefusal;
    return message + "如有疑问请致电客服热线95338。";
}

// The stand-in server's demo data with long values in every text it hands out: the customer's name and
// e-mail, the address book, the orders, the trace events, the delivery times, the sites and their
// streets, and sites and a landmark with long place names where the tests put the user.
void seedLongValues(courier::SqlDatabase& db) {
    db.prepare("UPDATE accounts SET user_name = ?, email = ?").bindAll(kLongName, kLongEmail).run();
    db.prepare("UPDATE addresses SET link_man = ?, province = ?, city = ?, county = ?, address = ?")
        .bindAll(kLongName, kLongProvince, kLongCity, kLongCounty, k60Characters)
        .run();
    db.prepare("UPDATE orders SET link_man = ?, province = ?, city = ?, county = ?, address = ?")
        .bindAll(kLongName, kLongProvince, kLongCity, kLongCounty, k60Characters)
        .run();
    db.prepare("UPDATE trace_steps SET description = ?").bindAll(kLongEvent).run();
    db.prepare("UPDATE delivery_times SET duration = ?").bindAll(kLongDuration).run();
    db.prepare("UPDATE places SET street = ?, number = '1808号'").bindAll(kLongStreet).run();
    db.prepare("UPDATE places SET name = ? WHERE is_site = 1").bindAll(kLongSites[0]).run();
    auto place = db.prepare(
        "INSERT INTO places(name, province, city, district, street, number, lat, lng, tel, is_site) "
        "VALUES(?, ?, ?, ?, ?, '1808号', ?, ?, ?, ?)");
    for (int i = 0; i < 3; ++i) {
        place
            .bindAll(kLongSites[i], kLongProvince, kLongCity, kLongCounty, kLongStreet, kLongLat + 0.004 * i,
                     kLongLng - 0.005 * i, std::string("0999-36001001"), 1)
            .run();
        place.reset();
    }
    place
        .bindAll(std::string("察布查尔锡伯自治县锡伯民俗风情园游客服务中心"), kLongProvince, kLongCity,
                 kLongCounty, kLongStreet, kLongLat - 0.001, kLongLng + 0.001, std::string(), 0)
        .run();
}

// A screen presented over the tabs in a stack of its own, as its opener would show it.
void present(std::shared_ptr<plat::ViewController> screen) {
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    stack->setViewControllers({std::move(screen)});
    tabRoot().presentViewController(stack, false);
}

std::shared_ptr<plat::ViewController> orderWithAddress(const char* address) {
    auto order = std::make_shared<OrderDetailViewController>();
    order->setOrderno("1765000000123");
    order->setLinkMan(kLongName);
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
    // With the long values: what the screens must have shown of them, so that none is checked empty.
    std::vector<const char*> shows;
    bool needsLongValues = false;  // it goes where only the long values have places
};

// The screen made with the value, as its opener would show it.
std::function<void(AppSession&, const Look&)> showing(
    std::shared_ptr<plat::ViewController> (*make)(const char*), const char* value) {
    return [make, value](AppSession&, const Look& look) {
        present(make(value));
        look();
    };
}

void logIn(AppSession& app) {
    ASSERT_TRUE(app.openLoginFromMeTab());
    ASSERT_TRUE(app.logIn(apptest::kDemoMobile, apptest::kDemoPassword));
    ASSERT_EQ(app.topStack(), nullptr);
}

// The user is where the long-named places lie; the screen's locate control is tapped.
void locate(AppSession& app, const char* control = "定位") {
    ASSERT_TRUE(app->tapText(control));
    plat::LocationSource::shared().feed(kLongLat, kLongLng);
    app.settle();
    app->advance(1);
    app.settle();
}

// The area the site search and the delivery time look up, as the picker hands it back.
void pickLongArea(AppSession& app) {
    auto* search = dynamic_cast<SiteSearchViewController*>(app.topStack()->topViewController());
    ASSERT_NE(search, nullptr);
    search->areaEdit()->setText(std::string(kLongProvince) + " " + kLongCity + " " + kLongCounty);
}

void sitesAndTheirDetail(AppSession& app, const Look& look) {
    ASSERT_TRUE(app->tapAction("onClick:"));
    ASSERT_GT(app->findTable("tableView")->numberOfRowsInSection(0), 0);
    look();
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    look();
}

const Scene kScenes[] = {
    {"Orders",
     [](AppSession& app, const Look& look) {
         logIn(app);
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         ASSERT_TRUE(app->tapAction("onclick:"));
         look();
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         ASSERT_EQ(app.topTitle(), "订单详情");
         look();
     },
     {kLongName, k60Characters}},
    {"OrderLongAddress", showing(orderWithAddress, kLongAddress), {kLongAddress}},
    {"Order60Characters", showing(orderWithAddress, k60Characters), {k60Characters}},
    {"SitesOfAnArea",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         auto* search = dynamic_cast<SiteSearchViewController*>(app.topStack()->topViewController());
         ASSERT_NE(search, nullptr);
         search->areaEdit()->setText("广东省 深圳市 南山区");
         sitesAndTheirDetail(app, look);
     },
     {kLongSites[0]}},
    {"SitesWithLongNamesFromTheMoreTab",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app.selectTab(2));
         ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
         pickLongArea(app);
         look();
         sitesAndTheirDetail(app, look);
     },
     {kLongSites[1], kLongCounty},
     true},
    {"SitesWhereTheUserIs",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         locate(app);
         look();
         sitesAndTheirDetail(app, look);
     },
     {kLongSites[2], kLongCounty},
     true},
    {"SiteLongName", showing(siteNamed, kLongAddress), {kLongAddress}},
    {"Site60Characters", showing(siteNamed, k60Characters), {k60Characters}},
    {"WaybillHistoryAndTrace",
     [](AppSession& app, const Look& look) {
         BillHistory::record("100000000001");
         BillHistory::record("100000000002");
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         look();
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         ASSERT_EQ(app.topTitle(), "运单号:100000000001");
         look();
     },
     {kLongEvent}},
    {"NearbySites",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(2, 0, "tableView"));
         auto* nearby = dynamic_cast<NearbyLocationViewController*>(app.topStack()->topViewController());
         ASSERT_NE(nearby, nullptr);
         plat::LocationSource::shared().feed(22.5400, 113.9540);
         app.settle();
         app->advance(1);
         look();
         // Where the long-named sites are, each site's callout in turn.
         for (auto [lat, lng] : {std::pair{22.5400, 113.9540}, std::pair{kLongLat, kLongLng}}) {
             plat::LocationSource::shared().feed(lat, lng);
             app.settle();
             app->advance(1);
             app.settle();
             const auto& map = *nearby->mapView();
             ASSERT_GT(map.annotations().size(), 1u);
             look();
             for (const auto& site : map.annotations()) {
                 nearby->mapView()->selectAnnotation(site);
                 look();
             }
         }
     },
     {kLongSites[1], kLongStreet}},
    {"DeliveryTime",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app->tapRow(3, 0, "tableView"));
         ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
         ASSERT_EQ(app.topTitle(), "时效查询");
         ASSERT_TRUE(app->tapAction("sendAreaClick:"));
         ASSERT_TRUE(apptest::pickArea(app.harness(), {"广东", "深圳", "南山区"}));
         ASSERT_TRUE(app->tapAction("destinationClick:"));
         ASSERT_TRUE(apptest::pickArea(app.harness(), {"北京", "北京", "东城区"}));
         ASSERT_TRUE(app->tapAction("onclick:"));
         look();
     },
     {kLongDuration}},
    {"Profile",
     [](AppSession& app, const Look& look) {
         logIn(app);
         look();  // the me tab with the customer's name
         ASSERT_TRUE(app->tapAction("detailClick:"));
         look();
         ASSERT_TRUE(app->tapLeftBarButton());
         ASSERT_TRUE(app->tapRow(0, 3, "tableView"));
         look();
         ASSERT_TRUE(app->tapAction("emailClick:"));
         look();
         ASSERT_TRUE(app->tapLeftBarButton());
         ASSERT_TRUE(app->tapAction("nameClick:"));
         look();
     },
     {kLongName, kLongEmail}},
    {"AddressBook",
     [](AppSession& app, const Look& look) {
         logIn(app);
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         look();
         ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
         ASSERT_EQ(app.topTitle(), "修改地址");
         look();
         locate(app);
         look();
         ASSERT_TRUE(app->tapLeftBarButton());
         ASSERT_TRUE(app->tapAction("add:"));
         locate(app);
         look();
     },
     {kLongName, k60Characters, kLongStreet, kLongCounty}},
    {"SendAParcel",
     [](AppSession& app, const Look& look) {
         logIn(app);
         // The address book, which brings the default address from the server.
         ASSERT_TRUE(app->tapRow(0, 1, "tableView"));
         ASSERT_TRUE(app->tapLeftBarButton());
         ASSERT_TRUE(app.selectTab(0));
         ASSERT_TRUE(app->tapRow(1, 0, "tableView"));
         ASSERT_EQ(app.topTitle(), "我要寄件");
         ASSERT_TRUE(app->tapAction("nameClick:"));
         ASSERT_TRUE(app->openAlerts().empty());
         look();
         locate(app);
         look();
     },
     {kLongName, k60Characters, kLongStreet, kLongCounty}},
    {"Complaint",
     [](AppSession& app, const Look& look) {
         logIn(app);
         ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
         ASSERT_EQ(app.topTitle(), "我要投诉");
         locate(app);
         look();
     },
     {kLongStreet, kLongCounty}},
    {"LoginRefusedWithALongMessage",
     [](AppSession& app, const Look& look) {
         ASSERT_TRUE(app.openLoginFromMeTab());
         auto* login = dynamic_cast<LoginViewController*>(app.topStack()->topViewController());
         ASSERT_NE(login, nullptr);
         login->mcallback(
             plat::Json::Value{{"code", "2001"}, {"message", longRefusal()}, {"data", ""}}.dump());
         ASSERT_EQ(app.alertMessages(), std::vector<std::string>{longRefusal()});
         look();
     },
     {kRefusal},
     true},
    {"ComplaintWritten",
     [](AppSession& app, const Look& look) {
         logIn(app);
         ASSERT_TRUE(app->tapRow(0, 2, "tableView"));
         // What a customer with a long name writes, with their e-mail address in it.
         ASSERT_TRUE(apptest::fillFields(
             app.harness(),
             {{"linkMan", kLongName}, {"complain", std::string(kLongEvent) + "，请回复" + kLongEmail}}));
         look();
     },
     {kLongName, kLongEmail},
     true},
};

// Test names and messages name a scene and its data.
struct SceneRun {
    Scene scene;
    bool longValues;
};
void PrintTo(const SceneRun& run, std::ostream* out) {
    *out << run.scene.name << (run.longValues ? "Long" : "Demo");
}

std::vector<SceneRun> runs() {
    std::vector<SceneRun> out;
    for (bool longValues : {false, true})
        for (const Scene& scene : kScenes)
            if (longValues || !scene.needsLongValues) out.push_back({scene, longValues});
    return out;
}

class ScreensWithData : public ::testing::TestWithParam<SceneRun> {
    testsupport::ScopedLocation location_;
    MeasuredText measured_;
};

TEST_P(ScreensWithData, ShowTheirTextWhole) {
    const SceneRun& run = GetParam();
    for (plat::Size size : kWidths) {
        SCOPED_TRACE(std::string(run.scene.name) + " at " + std::to_string(static_cast<int>(size.width)));
        const auto start = static_cast<std::int64_t>(plat::headless::Harness::Options{}.startTime);
        CourierServerFixture server(start, run.longValues
                                               ? apptest::CourierServerFixture::Seed(seedLongValues)
                                               : apptest::CourierServerFixture::Seed());
        AppSession app(size);
        std::set<std::string> faults;
        std::string shown;
        run.scene.run(app, [&] {
            std::vector<std::string> now;
            walkWindow(app.harness(), now, &shown);
            faults.insert(now.begin(), now.end());
        });
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        if (run.longValues) {
            for (const char* value : run.scene.shows)
                EXPECT_NE(shown.find(value), std::string::npos) << "never shown: " << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreensWithData, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<SceneRun>& run) {
                             return std::string(run.param.scene.name) +
                                    (run.param.longValues ? "Long" : "Demo");
                         });

}  // namespace
