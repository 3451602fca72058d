// Texts a customer gets from the server, the map or their own typing, at their longest, and the app's own
// texts, on every phone width, measured as the renderer sets them: every label on the screen shows its
// text whole or ends it in "…", never cuts it silently; a label that holds such a text takes its view's
// whole height in lines and a smaller font down to 10 points before it ends in "…", so that the values a
// customer meets show whole; and a label in a row stays inside its row.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account/MyDetailViewController.h"
#include "parcel/AddressViewController.h"
#include "parcel/BillDetailViewController.h"
#include "parcel/BillHistory.h"
#include "parcel/ExpressAgingViewController.h"
#include "parcel/FindBillViewController.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/NearbyLocationViewController.h"
#include "parcel/SenderAddressTable.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/kxDB.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

constexpr double kSlack = 0.5;
constexpr double kSmallestFont = 10;
const plat::Size kScreens[] = {{320, 568}, {375, 667}, {414, 736}};

// The longest values a customer meets.
const std::string kEvent70 =
    "【深圳市南山区】快件已到达 南山科技园网点，派件员：王小明，电话：13800138000，请保持电话畅通，"
    "如有疑问请致电客服热线查询，谢谢！";
const std::string kName16 = "欧阳娜娜·阿卜杜热合曼·艾力江木";
const std::string kStreet =
    "粤海街道科技南路十八号高新技术产业园区西区一号楼A栋十八层一八零八室前台转交张三先生收";
const std::string kArea = "广东省 深圳市 南山区";
const std::string kEmail57 = "zhangsan.wangxiaoming2015@shenzhen-nanshan-example.com.cn";
const std::string kSite36 = "深圳市南山区科技园粤海街道高新南七道中国科技开发院南山营业部服务网点甲区";
const std::string kScanned = "SF-1234567890123456789-ABCDEFGHIJKLMN";
const std::string kAging = "2-3天（节假日顺延，偏远地区另加1-2天）";
const std::string kCounty = "双江拉祜族佤族布朗族傣族自治县";

bool truncates(plat::LineBreakMode mode) {
    return mode == plat::LineBreakMode::TruncateHead || mode == plat::LineBreakMode::TruncateMiddle ||
           mode == plat::LineBreakMode::TruncateTail;
}

// How a label shows its text, measured as the renderer sets it.
struct Shown {
    bool whole = false;           // every character, in the lines its box holds
    bool endsInEllipsis = false;  // cut, with "…" at the end
    double pointSize = 0;
    double height = 0;  // of the lines shown
    std::string why;    // what does not fit, when it is not whole
};

Shown shown(const plat::Label& label) {
    const plat::Label::TextFit fit = label.textFit();
    const plat::Size box = label.bounds().size;
    const double width = fit.numberOfLines == 1 ? 0 : box.width;
    const plat::TextMetrics all = plat::TextMetrics::of(label.text(), fit.font, width, 0);
    const plat::TextMetrics set = plat::TextMetrics::of(label.text(), fit.font, width, fit.numberOfLines);
    std::ostringstream why;
    if (all.lines > set.lines) why << "needs " << all.lines << " lines, shows " << set.lines;
    if (fit.numberOfLines == 1 && all.size.width > box.width + kSlack)
        why << "needs " << all.size.width << " points wide of " << box.width;
    Shown out;
    out.why = why.str();
    out.whole = out.why.empty();
    out.endsInEllipsis = !out.whole && truncates(fit.lineBreakMode);
    out.pointSize = fit.font.pointSize();
    out.height = set.size.height;
    return out;
}

// The start of a long text, for messages.
std::string brief(const std::string& text) {
    std::size_t end = 0;
    for (int n = 0; end < text.size() && n < 16; ++n) do
            ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    return "\"" + text.substr(0, end) + (end < text.size() ? "…\"" : "\"");
}

// Every label the user can see now, with the row it stands in (nullptr outside a table).
struct SeenLabel {
    const plat::Label* label;
    const plat::TableViewCell* row;
};

void collect(const plat::View& view, plat::Rect clip, const plat::TableViewCell* row,
             std::vector<SeenLabel>& out) {
    if (view.isHidden() || view.alpha() <= 0) return;
    const plat::Rect rect = view.convertRectToView(view.bounds(), nullptr);
    if (!rect.intersects(clip)) return;
    if (auto* cell = dynamic_cast<const plat::TableViewCell*>(&view)) row = cell;
    if (auto* label = dynamic_cast<const plat::Label*>(&view); label && !label->text().empty())
        out.push_back({label, row});
    if (view.clipsToBounds() || dynamic_cast<const plat::ScrollView*>(&view)) {
        const double x = std::max(clip.minX(), rect.minX()), y = std::max(clip.minY(), rect.minY());
        clip = {x, y, std::min(clip.maxX(), rect.maxX()) - x, std::min(clip.maxY(), rect.maxY()) - y};
    }
    for (const auto& child : view.subviews()) collect(*child, clip, row, out);
}

struct Scene {
    const char* name;
    // Opens the screen with its values.
    std::function<void(AppSession& app)> open;
    // Texts that must show whole on every width (each shown by at least one label).
    std::vector<std::string> whole;
    // Texts that cannot show whole: they must end in "…".
    std::vector<std::string> cut = {};
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

void present(AppSession& app, std::shared_ptr<plat::ViewController> screen) {
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    stack->setViewControllers({std::move(screen)});
    app->topScreen()->presentViewController(stack, false);
    app->layout();
}

void logIn(const std::string& name) {
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", apptest::kDemoMobile},
                                                  {"userName", name},
                                                  {"mobile", apptest::kDemoMobile},
                                                  {"email", kEmail57}},
                                apptest::kDemoPassword);
}

std::string traceReply(const std::vector<std::string>& events) {
    plat::Json::Value data = plat::Json::Value::array();
    for (const std::string& desc : events) data.push_back({{"desc", desc}, {"time", "2026-12-15 08:30:00"}});
    return plat::Json::Value{{"code", "1000"}, {"data", data}}.dump();
}

std::shared_ptr<plat::ViewController> trace(const std::string& number) {
    auto screen = std::make_shared<BillDetailViewController>();
    screen->setBillcode(number);
    return screen;
}

const Scene kScenes[] = {
    {"TraceWithALongEvent",
     [](AppSession& app) {
         CannedServer server(traceReply({"【深圳市】快件已揽收", kEvent70}));
         present(app, trace("100000000001"));
     },
     {kEvent70}},
    {"TraceBeyondTheSmallestFont",
     [](AppSession& app) {
         CannedServer server(traceReply({kEvent70 + kEvent70 + kEvent70 + kEvent70}));
         present(app, trace(kScanned));
     },
     {},
     {kEvent70 + kEvent70 + kEvent70 + kEvent70}},
    {"HomeTab",
     [](AppSession& app) { ASSERT_TRUE(app.selectTab(0)); },
     {"根据您当前的位置，显示出您附近的网点"}},
    {"MeTabWithALongName",
     [](AppSession& app) {
         logIn(kName16);
         ASSERT_TRUE(app.selectTab(1));
     },
     {kName16}},
    {"MyProfile",
     [](AppSession& app) {
         logIn(kName16);
         present(app, std::make_shared<MyDetailViewController>());
     },
     {kName16, kEmail57}},
    {"DeliveryTime",
     [](AppSession& app) {
         CannedServer server(plat::Json::Value{{"code", "1000"}, {"data", kAging}}.dump());
         auto screen = std::make_shared<ExpressAgingViewController>();
         present(app, screen);
         ASSERT_TRUE(apptest::fillFields(app.harness(), {{"sendEdit", "广东省 深圳市 南山区"},
                                                         {"destinationEdit", "北京市 北京市 东城区"}}));
         ASSERT_TRUE(app->tapAction("onclick:"));
         app->layout();
     },
     {"时效:" + kAging}},
    {"AddressList",
     [](AppSession& app) {
         logIn(kName16);
         ASSERT_TRUE(SenderAddressTable::insert({kName16, "13912345678", kArea, kStreet, "1", "7",
                                                 SenderAddressTable::kSenderType, apptest::kDemoMobile}));
         present(app, std::make_shared<AddressViewController>());
     },
     {kName16, "13912345678", kArea + " " + kStreet}},
    {"OrderList",
     [](AppSession& app) {
         logIn(kName16);
         ASSERT_TRUE(kxDB::mkxDb().execBySql(
             "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) "
             "values ('20151205235959999999APP_CUS', ?, ?, '13912345678', ?, ?, '派件中', "
             "'2015-12-05 12:00:00')",
             {kArea, kName16, kStreet, std::string(apptest::kDemoMobile)}));
         auto screen = std::make_shared<MyOrderViewController>();
         present(app, screen);
         screen->stimeText()->setText("2015-12-01");
         screen->etimeText()->setText("2015-12-06");
         screen->findAll();
         app->layout();
     },
     {"订单号:20151205235959999999APP_CUS", "派件中", "2015-12-05 12:00:00"}},
    {"SiteSearchResults",
     [](AppSession& app) {
         CannedServer server(plat::Json::Value{
             {"code", "1000"},
             {"data", plat::Json::Value::array({{{"siteName", kSite36}, {"tel", "0755-86001234"}}})}}
                                 .dump());
         auto screen = std::make_shared<SiteSearchViewController>();
         present(app, screen);
         screen->areaEdit()->setText("广东省 深圳市 南山区");
         ASSERT_TRUE(app->tapAction("onClick:"));
         app->layout();
     },
     {kSite36}},
    {"WaybillHistory",
     [](AppSession& app) {
         BillHistory::record(kScanned);
         present(app, std::make_shared<FindBillViewController>());
     },
     {"单号:" + kScanned}},
    {"NearbyAddress",
     [](AppSession& app) {
         present(app, std::make_shared<NearbyLocationViewController>());
         auto* address = app->findOutletAs<plat::Label>("address");
         ASSERT_NE(address, nullptr);
         address->setText(kArea + kStreet);
     },
     {kArea + kStreet}},
    {"AreaPicker",
     [](AppSession& app) {
         present(app, std::make_shared<ChooseAreaViewController>());
         ASSERT_TRUE(apptest::pickArea(app.harness(), {"云南", "临沧"}));
         app->layout();
     },
     {kCounty}},
};

class LongText : public ::testing::TestWithParam<Scene> {
  protected:
    void SetUp() override { plat::TextMetrics::installAsFontMeasurer(); }
    void TearDown() override { plat::Font::setMeasurer({}); }
};

TEST_P(LongText, EveryLabelShowsItsTextWholeOrEndsInAnEllipsis) {
    const Scene& scene = GetParam();
    for (const plat::Size size : kScreens) {
        SCOPED_TRACE(std::string(scene.name) + " at " + std::to_string(static_cast<int>(size.width)));
        AppSession app(size);
        scene.open(app);
        app->layout();
        std::vector<SeenLabel> labels;
        collect(*app->window(), app->window()->bounds(), nullptr, labels);
        std::vector<std::string> wholeSeen, cutSeen;
        for (const SeenLabel& seen : labels) {
            const plat::Label& label = *seen.label;
            const std::string& text = label.text();
            const Shown s = shown(label);
            EXPECT_TRUE(s.whole || s.endsInEllipsis) << brief(text) << " is cut without \"…\": " << s.why;
            if (label.minimumFontSize() > 0) {
                EXPECT_GE(s.pointSize, std::min(kSmallestFont, label.font().pointSize())) << brief(text);
                // A line that fits its width in the label's own font keeps it, whatever the label's height.
                if (label.numberOfLines() == 1 &&
                    plat::TextMetrics::of(text, label.font()).size.width <= label.bounds().width()) {
                    EXPECT_EQ(s.pointSize, label.font().pointSize()) << brief(text);
                }
                // A fitted text in lines keeps within its label.
                if (label.textFit().numberOfLines != 1) {
                    EXPECT_LE(s.height, label.bounds().height() + kSlack) << brief(text);
                }
            }
            if (seen.row) {
                // The row keeps its height, and the text stays inside it, also where it stands out of its
                // label.
                const plat::Rect in = label.convertRectToView(label.bounds(), seen.row);
                const double over = std::max(0.0, (s.height - in.height()) / 2);
                EXPECT_GE(in.minY() - over, -kSlack) << brief(text);
                EXPECT_LE(in.maxY() + over, seen.row->bounds().height() + kSlack) << brief(text);
            }
            if (s.whole) wholeSeen.push_back(text);
            if (s.endsInEllipsis) cutSeen.push_back(text);
            // Every label that shows a value meant to fit shows it whole (the trace shows its newest
            // event twice).
            if (std::find(scene.whole.begin(), scene.whole.end(), text) != scene.whole.end()) {
                EXPECT_TRUE(s.whole) << brief(text) << ": " << s.why;
            }
        }
        for (const std::string& wanted : scene.whole)
            EXPECT_NE(std::find(wholeSeen.begin(), wholeSeen.end(), wanted), wholeSeen.end())
                << brief(wanted) << " is not shown whole";
        for (const std::string& wanted : scene.cut)
            EXPECT_NE(std::find(cutSeen.begin(), cutSeen.end(), wanted), cutSeen.end())
                << brief(wanted) << " does not end in \"…\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LongText, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) { return scene.param.name; });

}  // namespace
