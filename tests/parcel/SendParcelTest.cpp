// The send form: its checks and messages, the default sender address, the order it books, the hotline
// tab, the keyboard lift, the area picker's toggle and locate-me.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "BuildSettings.h"
#include "parcel/MobileNumber.h"
#include "parcel/SentViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "service/kxDB.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/KeyboardLift.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// The login stores this number as the customer. Orders and sender rows are compared against it.
constexpr char kCustomer[] = "13800138000";
// A reply with code "1000", a message and an empty data string is what the screens take as
// accepted. {"code":"1000"} alone is not enough.
constexpr char kAccepted[] = R"({"code":"1000","message":"成功","data":""})";

// The send screen opened from the home tab by a logged-in customer.
struct SendScreen {
    // Selecting tab 1 and then tab 0 makes the home tab appear again and read the login state
    // stored above. Only then does row 1 open the send screen.
    explicit SendScreen(plat::Size size = {320, 568}) : app(size) {
        LoginState::storeAfterLogin(plat::Json::Value{{"customer", kCustomer}}, "pw");
        // The home tab reads the login state when it comes into view again.
        EXPECT_TRUE(app.selectTab(1));
        EXPECT_TRUE(app.selectTab(0));
        EXPECT_TRUE(app->tapRow(1, 0, "tableView"));
        screen = dynamic_cast<SentViewController*>(app.topStack()->topViewController());
        EXPECT_NE(screen, nullptr);
    }
    // Finds the text field by its outlet name and returns it by reference.
    plat::TextField& field(const char* outlet) { return *app->findOutletAs<plat::TextField>(outlet); }
    // The area goes into the "address" outlet and the street into "detail".
    void fill(const std::string& name, const std::string& tel, const std::string& area,
              const std::string& detail) {
        EXPECT_TRUE(apptest::fillFields(
            app.harness(), {{"name", name}, {"tel", tel}, {"address", area}, {"detail", detail}}));
    }
    // Returns every alert message shown so far, so tests can compare both counts and contents.
    std::vector<std::string> messages() { return app.alertMessages(); }

    AppSession app;
    // Not owned: it points into the app's navigation stack and is only usable while the app and
    // that controller live.
    SentViewController* screen = nullptr;
};

// A failed query gives an empty list, the same result as a table without orders.
kxDB::Rows orders() { return kxDB::mkxDb().getdata("select * from orderlist").value_or(kxDB::Rows{}); }

// Assumes the column is present and holds text; std::get throws if the variant holds another type.
std::string column(const kxDB::Row& row, const char* name) { return std::get<std::string>(row.at(name)); }

// Each row gets the same phone and area. The street is "科技南路" plus the name, so the form can show
// which row it took, and the num is "n-" plus the name. Because it uses ASSERT, a failed insert
// returns only from this helper.
void addSenderRow(const char* linkMan, const char* flag, const char* type = "寄件人",
                  const char* customer = kCustomer) {
    ASSERT_TRUE(kxDB::mkxDb().execBySql(
        "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)",
        {linkMan, std::string("13912345678"), std::string("广东省 深圳市 南山区"),
         std::string("科技南路") + linkMan, flag, std::string("n-") + linkMan, type, customer}));
}

// The scroll view fills the 320×568 screen, and its content is twice as tall (1136). The two tabs
// swap which view is hidden and which underline is "blue". Going back leaves no stack, and no
// request was made.
TEST(SendParcel, OpensWithItsTitleAndTheFormTab) {
    CannedServer server;
    SendScreen send;
    EXPECT_EQ(send.app.topTitle(), "我要寄件");
    EXPECT_EQ(send.screen->customer(), kCustomer);
    auto* scroll = send.app->findOutletAs<plat::ScrollView>("scrollview");
    EXPECT_EQ(scroll->frame(), plat::Rect(0, 0, 320, 568));
    EXPECT_EQ(scroll->contentSize(), (plat::Size{320, 1136}));

    ASSERT_TRUE(send.app->tapAction("tel:"));
    EXPECT_TRUE(send.app->findOutlet("onLineView")->isHidden());
    EXPECT_FALSE(send.app->findOutlet("telView")->isHidden());
    EXPECT_EQ(send.app->findOutletAs<plat::ImageView>("telBC")->image()->name(),
              "Bund.bundle/images/blue.png");
    EXPECT_EQ(send.app->findOutletAs<plat::ImageView>("onLineBc")->image()->name(),
              "Bund.bundle/images/textview_line.png");
    ASSERT_TRUE(send.app->tapAction("onLine:"));
    EXPECT_FALSE(send.app->findOutlet("onLineView")->isHidden());
    EXPECT_TRUE(send.app->findOutlet("telView")->isHidden());
    EXPECT_EQ(send.app->findOutletAs<plat::ImageView>("onLineBc")->image()->name(),
              "Bund.bundle/images/blue.png");

    ASSERT_TRUE(send.app->tapLeftBarButton());
    EXPECT_EQ(send.app.topStack(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Each telClick: opens the "tel:" link once and adds one zero-frame web view. Two taps give two
// opened URLs and two new subviews, and the last web view holds a single request.
TEST(SendParcel, EachCallTapHandsTheHotlineToTheSystemThroughAnInvisibleWebView) {
    SendScreen send;
    ASSERT_TRUE(send.app->tapAction("tel:"));
    std::size_t before = send.screen->view()->subviews().size();
    ASSERT_TRUE(send.app->tapAction("telClick:"));
    ASSERT_TRUE(send.app->tapAction("telClick:"));
    const std::string link = std::string("tel:") + build_settings::kHotline;
    EXPECT_EQ(plat::Application::shared().openedURLs(), (std::vector<std::string>{link, link}));
    auto& views = send.screen->view()->subviews();
    ASSERT_EQ(views.size(), before + 2);
    auto web = std::dynamic_pointer_cast<plat::WebView>(views.back());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->frame(), plat::Rect());
    EXPECT_EQ(web->requests(), std::vector<std::string>{link});
}

// The order of checks shows here. A blank name with a bad phone still gets the required-field
// message, so presence is checked before the phone format. An area of only two parts counts as
// missing. Each alert has an empty title and one "OK" button, and it is dismissed before the next
// case.
TEST(SendParcel, ChecksTheFieldsInOrderAndSendsNothingWhenOneFails) {
    struct Case {
        const char* name;
        const char* tel;
        const char* area;
        const char* detail;
        const char* message;
    } cases[] = {
        {"", "123", "广东省 深圳市 南山区", "科技南路18号", "请填写必填数据!"},
        {"张三", "13912345678", "", "科技南路18号", "请填写必填数据!"},
        {"张三", "13912345678", "广东省 深圳市 南山区", "", "请填写必填数据!"},
        // Typed by hand without its three parts.
        {"张三", "13912345678", "广东省 深圳市", "科技南路18号", "请填写必填数据!"},
        {"张三", "", "广东省 深圳市 南山区", "科技南路18号", "手机号码格式错误!"},
        {"张三", "1391234567", "广东省 深圳市 南山区", "科技南路18号", "手机号码格式错误!"},
        {"张三", "12912345678", "广东省 深圳市 南山区", "科技南路18号", "手机号码格式错误!"},
    };
    // A server that would accept is set up anyway, so the zero request count proves that no failed
    // check reached it.
    CannedServer server(kAccepted);
    SendScreen send;
    for (const Case& c : cases) {
        send.fill(c.name, c.tel, c.area, c.detail);
        ASSERT_TRUE(send.app->tapAction("onclick:"));
        auto alerts = send.app->alerts();
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back().message, c.message) << c.name << "/" << c.tel << "/" << c.area;
        EXPECT_EQ(alerts.back().title, "");
        EXPECT_EQ(alerts.back().buttons, std::vector<std::string>{"OK"});
        send.app->tapAlertButton(0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(orders().empty());
}

// Only eleven plain digits starting with 13, 15 or 18 pass. Ten or twelve digits, a letter, or a
// leading space all fail.
TEST(SendParcel, MobileNumbersStartWith13_15Or18) {
    struct {
        const char* text;
        bool ok;
    } cases[] = {{"13012345678", true},   {"15012345678", true},  {"18012345678", true},
                 {"12012345678", false},  {"14012345678", false}, {"16012345678", false},
                 {"17012345678", false},  {"19012345678", false}, {"1301234567", false},
                 {"130123456789", false}, {"1301234567a", false}, {" 13012345678", false}};
    for (auto& c : cases) EXPECT_EQ(MobileNumber::isTel(c.text), c.ok) << c.text;
}

// None of the first three rows qualifies: 甲 is not a default, 乙 is a receiver, and 丙 belongs to
// another customer. So the alert shows and the name stays empty. Of the two later defaults, the
// one inserted last (戊) fills every field. The message count stays at one, so no second alert
// appears.
TEST(SendParcel, TheDefaultAddressFillsTheFormAndTheLastDefaultWins) {
    SendScreen send;
    // Without a default of this customer and type there is nothing to take.
    addSenderRow("甲", "0");
    addSenderRow("乙", "1", "收件人");
    addSenderRow("丙", "1", "寄件人", "someone-else");
    ASSERT_TRUE(send.app->tapAction("nameClick:"));
    EXPECT_EQ(send.messages(), std::vector<std::string>{"地址库没有设置默认地址,请在寄件地址中设置!"});
    EXPECT_EQ(send.field("name").text(), "");

    addSenderRow("丁", "1");
    addSenderRow("戊", "1");
    ASSERT_TRUE(send.app->tapAction("nameClick:"));
    EXPECT_EQ(send.messages().size(), 1u);
    EXPECT_EQ(send.field("name").text(), "戊");
    EXPECT_EQ(send.field("tel").text(), "13912345678");
    EXPECT_EQ(send.field("address").text(), "广东省 深圳市 南山区");
    EXPECT_EQ(send.field("detail").text(), "科技南路戊");
}

// The typed name "张 三" reaches the server as "张三". The four-part area sends only its first three
// parts. The local row, though, keeps both texts exactly as typed.
TEST(SendParcel, AnAcceptedOrderIsStoredAnnouncedAndLeadsToTheOrderList) {
    CannedServer server(kAccepted);
    SendScreen send;
    send.fill("张 三", "13912345678", "广东省 深圳市 南山区 多余", "科技南路18号");
    // Both stamps are taken before the tap, to be compared with the order number's first 17
    // characters and the stored datetime.
    std::string stamp = plat::DateFormatter("yyyyMMddHHmmssSSS").format(plat::Clock::seconds());
    std::string now = plat::DateFormatter("yyyy-MM-dd HH:mm:ss").format(plat::Clock::seconds());
    ASSERT_TRUE(send.app->tapAction("onclick:"));

    ASSERT_EQ(server.requestCount(), 1u);
    // The target must carry serviceCode=AppOrder followed by a further parameter.
    EXPECT_NE(server.lastTarget().find("serviceCode=AppOrder&"), std::string::npos);
    auto params = nlohmann::json::parse(server.lastParams());
    const auto& order = params["appOrder"];
    std::string number = order["orderno"];
    // The number is the 17-character millisecond stamp, then either three digits or "1000", then
    // "APP_CUS". That makes 20 or 21 digits in all.
    EXPECT_TRUE(std::regex_match(number, std::regex(R"(\d{17}(\d{3}|1000)APP_CUS)"))) << number;
    EXPECT_EQ(number.substr(0, 17), stamp);
    EXPECT_EQ(number, send.screen->orderNO());
    EXPECT_EQ(order["customer"], kCustomer);
    EXPECT_EQ(order["status"], "已接单");
    EXPECT_EQ(order["remark"], "");
    const auto& address = order["addressBook"];
    // Only the first three parts of the area travel; blanks never reach the server.
    EXPECT_EQ(address["province"], "广东省");
    EXPECT_EQ(address["city"], "深圳市");
    EXPECT_EQ(address["county"], "南山区");
    EXPECT_EQ(address["linkMan"], "张三");
    EXPECT_EQ(address["address"], "科技南路18号");
    EXPECT_EQ(address["tel"], "13912345678");
    EXPECT_EQ(address["flag"], "1");
    EXPECT_EQ(address["id"], "");
    EXPECT_EQ(address["addressType"], "");

    auto rows = orders();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(column(rows[0], "orderno"), number);
    EXPECT_EQ(column(rows[0], "address"), "广东省 深圳市 南山区 多余");
    EXPECT_EQ(column(rows[0], "name"), "张 三");
    EXPECT_EQ(column(rows[0], "tel"), "13912345678");
    EXPECT_EQ(column(rows[0], "detail"), "科技南路18号");
    EXPECT_EQ(column(rows[0], "customer"), kCustomer);
    EXPECT_EQ(column(rows[0], "status"), "已接单");
    EXPECT_EQ(column(rows[0], "datetime"), now);

    // The success alert has no buttons and the order list is already on top, two controllers deep.
    // The alert is still open at 1.4 s and gone at 1.5 s, dismissed with index 0. Five more
    // seconds bring no further alert.
    auto open = send.app->openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message, "订单提交成功,跳转到我的订单中查找...");
    EXPECT_EQ(open[0].title, "");
    EXPECT_TRUE(open[0].buttons.empty());
    EXPECT_EQ(send.app.topTitle(), "我的订单");
    EXPECT_EQ(send.app.topStack()->viewControllers().size(), 2u);
    send.app->advance(1.4);
    EXPECT_EQ(send.app->openAlerts().size(), 1u);
    send.app->advance(0.1);
    EXPECT_TRUE(send.app->openAlerts().empty());
    EXPECT_EQ(send.app->alerts().back().dismissedWith, 0);
    send.app->advance(5);
    EXPECT_EQ(send.app->alerts().size(), 1u);

    // The form keeps its values below the order list.
    EXPECT_EQ(send.screen->nameField()->text(), "张 三");
}

// A refusal, a body that is not JSON, and a "1000" reply without message or data all count as
// failure. Each case starts a new server and screen. Nothing is stored or shown, and the screen
// stays on the send form.
TEST(SendParcel, AnyOtherReplyStoresAndShowsNothing) {
    for (const char* reply :
         {R"({"code":"8004","message":"用户不存在"})", "not json", R"({"code":"1000"})"}) {
        CannedServer server(reply);
        SendScreen send;
        send.fill("张三", "13912345678", "广东省 深圳市 南山区", "科技南路18号");
        ASSERT_TRUE(send.app->tapAction("onclick:"));
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_TRUE(send.app->alerts().empty()) << reply;
        EXPECT_TRUE(orders().empty());
        EXPECT_EQ(send.app.topTitle(), "我要寄件");
        std::string first = send.screen->orderNO();
        // Submitting again makes a new number.
        send.app->advance(0.01);
        ASSERT_TRUE(send.app->tapAction("onclick:"));
        EXPECT_NE(send.screen->orderNO(), first);
    }
}

// At rest the form sits at y 64 below the bar. A field whose lift is below 1 moves nothing. After
// return, the view comes back at y 65, one point lower than it rested, and the scroll offset is
// not reset.
TEST(SendParcel, TheFormMovesUpForLowFieldsAndComesBackBelowTheBar) {
    SendScreen send;
    auto* scroll = send.app->findOutletAs<plat::ScrollView>("scrollview");
    const plat::Rect rest = send.screen->view()->frame();
    ASSERT_EQ(rest.y(), 64);
    // Tag 1: 30 + 64 - 113 < 1, nothing moves.
    ASSERT_TRUE(send.app->typeInto("name", "a"));
    EXPECT_EQ(send.screen->view()->frame().y(), 64);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    ASSERT_TRUE(send.app->pressReturn());
    EXPECT_EQ(send.screen->view()->frame(), plat::Rect(0, 65, rest.width(), rest.height()));

    // The rest frame is put back so the tel field's lift starts from y 64. Tel lifts the view to
    // -11 and scrolls the content by 11.
    send.screen->view()->setFrame(rest);
    ASSERT_TRUE(send.app->typeInto("tel", "1"));
    EXPECT_EQ(send.screen->view()->frame(), plat::Rect(0, -11, rest.width(), rest.height()));
    EXPECT_EQ(scroll->contentOffset().y, 11);
    ASSERT_TRUE(send.app->pressReturn());
    EXPECT_EQ(send.screen->view()->frame().y(), 65);
    EXPECT_EQ(scroll->contentOffset().y, 11);
}

// Each case gives tag, top and height with a field height of 30. The 569.9 and 570 pair shows that
// a fraction below the next whole point changes nothing, while reaching it lowers the lift by one
// (41 to 40).
TEST(SendParcel, KeyboardLiftCutsEveryFigureToWholePoints) {
    struct {
        long tag;
        double top;
        double height;
        long lift;
    } cases[] = {{2, 64, 568, 11},   {1, 64, 568, -19}, {4, 64.9, 568, 71},
                 {3, 64, 569.9, 41}, {3, 64, 570, 40},  {0, -5, 480, -101}};
    for (auto& c : cases) EXPECT_EQ(KeyboardLift::lift(c.tag, 30, c.top, c.height), c.lift) << c.tag;
}

// The toggle is static, so it is shared by every send screen and set to false before and after
// this test. Begins 1 and 3 open the picker; begins 2 and 4 do not, and the fourth begin happens
// on a new screen. A non-opening begin is ended with return, and an opened picker is left with
// back.
TEST(SendParcel, ThePickerOpensOnEveryOtherBeginOfTheAreaFieldAcrossScreens) {
    SentViewController::pickerToggle() = false;
    std::vector<bool> opened;
    {
        SendScreen send;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(send.app->tapOutlet("address"));
            bool picker = dynamic_cast<ChooseAreaViewController*>(send.app.topStack()->topViewController());
            opened.push_back(picker);
            if (picker) {
                ASSERT_TRUE(send.app->tapLeftBarButton());
            } else {
                ASSERT_TRUE(send.app->pressReturn());
            }
        }
        // The picker hands its text back into the area field.
        send.screen->passValue("广东省 深圳市 南山区");
        EXPECT_EQ(send.field("address").text(), "广东省 深圳市 南山区");
    }
    SendScreen next;
    ASSERT_TRUE(next.app->tapOutlet("address"));
    opened.push_back(dynamic_cast<ChooseAreaViewController*>(next.app.topStack()->topViewController()) !=
                     nullptr);
    EXPECT_EQ(opened, (std::vector<bool>{true, false, true, false}));
    SentViewController::pickerToggle() = false;
}

// Before the stub engine is installed, tapping starts a session that runs, yet the typed fields
// are kept. The stub counts starts, records the map size and keeps the handler, returning an int
// as the session's token. Each result overwrites the area with its first three parts joined by
// spaces and the detail with the fourth. Only the two taps after installation count as starts.
TEST(SendParcel, LocateMeFillsAreaAndStreetFromEveryResult) {
    SendScreen send;
    // On the map kits with no position fix yet, the session runs and the fields stay as typed.
    send.fill("张三", "13912345678", "广东省 深圳市 南山区", "科技南路18号");
    ASSERT_TRUE(send.app->tapAction("addressClick:"));
    EXPECT_TRUE(send.screen->locateMe().isRunning());
    EXPECT_EQ(send.field("address").text(), "广东省 深圳市 南山区");

    LocateMe::Handler handler;
    plat::Size mapSize;
    int starts = 0;
    testsupport::ScopedLocateMeEngine engine(
        [&](plat::Size size, LocateMe::Handler h) -> std::shared_ptr<void> {
            ++starts;
            mapSize = size;
            handler = std::move(h);
            return std::make_shared<int>(0);
        });
    ASSERT_TRUE(send.app->tapAction("addressClick:"));
    EXPECT_TRUE(send.screen->locateMe().isRunning());
    EXPECT_EQ(mapSize, send.screen->view()->bounds().size);
    handler({"北京市", "北京市", "朝阳区", "建国路"});
    EXPECT_EQ(send.field("address").text(), "北京市 北京市 朝阳区");
    EXPECT_EQ(send.field("detail").text(), "建国路");
    handler({"上海市", "上海市", "浦东新区", "世纪大道"});
    EXPECT_EQ(send.field("address").text(), "上海市 上海市 浦东新区");
    ASSERT_TRUE(send.app->tapAction("addressClick:"));
    EXPECT_EQ(starts, 2);
}

}  // namespace
