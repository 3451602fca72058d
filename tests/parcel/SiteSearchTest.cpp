// The service-site search over a canned reply: the area field's turns between picker and keyboard, the
// request, the list in reverse order, the failures, and the detail of a site.

#include <gtest/gtest.h>

#include "parcel/SiteDetailViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/ui/TextField.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/LocateMe.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/SiteDetailTableViewCell.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// Canned reply with three sites in the order A, B, C; only A carries an address. It is the default
// body for each SiteScreen, and the tests expect it listed as C, B, A.
constexpr char kThreeSites[] =
    R"({"code":"1000","message":"成功","data":[{"siteName":"A","tel":"111","address":"x"},)"
    R"({"siteName":"B","tel":"222"},{"siteName":"C","tel":"333"}]})";

// Opens the search screen through the app and holds the parts each test needs.
struct SiteScreen {
    explicit SiteScreen(std::string reply = kThreeSites) : server(std::move(reply)) {
        // The toggle is static and outlives each screen (see TheTurnOutlivesTheScreen), so it is
        // reset here. False means the next begin on the area field opens the picker rather than
        // the keyboard.
        SiteSearchViewController::pickerToggle() = false;
        // Section 3, row 0 of the home table opens the tools menu, as openTools in the tools tests
        // checks by its title.
        EXPECT_TRUE(app->tapRow(3, 0, "tableView"));
        // Row 1 of the tools menu is 服务网点, which pushes the search screen onto the same stack.
        EXPECT_TRUE(app->tapRow(0, 1, "tableView"));
        // Non-owning pointer to the screen on top of the stack; it stays valid only while the
        // stack keeps the screen.
        screen = dynamic_cast<SiteSearchViewController*>(app.topStack()->topViewController());
        EXPECT_NE(screen, nullptr);
    }
    // Sets the field's text directly and taps the onClick: action. The result only says the tap
    // was handled, not that a request went out; the tests check that through
    // server.requestCount().
    bool query(const std::string& area) {
        screen->areaEdit()->setText(area);
        return app->tapAction("onClick:");
    }
    // Reads the shown rows top to bottom. A row whose cell is not a SimpleTableViewCell gives "?",
    // so a wrong cell type fails the comparison instead of crashing.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        plat::TableView* table = app->findTable("tableView");
        for (long r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<SimpleTableViewCell>(table->cellForRowAtIndexPath({0, r}));
            out.push_back(cell ? cell->name()->text() : "?");
        }
        return out;
    }
    std::vector<std::string> messages() { return app.alertMessages(); }

    // Declared before app, so the canned reply is in place before the session starts, and it is
    // destroyed after the app.
    CannedServer server;
    AppSession app;
    SiteSearchViewController* screen = nullptr;
};

TEST(SiteSearch, OpensWithItsTitleAWhitePlaceholderAndNoSites) {
    SiteScreen site;
    EXPECT_EQ(site.app.topTitle(), "服务网点");
    EXPECT_EQ(site.screen->areaEdit()->placeholderColor(), plat::Color::white());
    EXPECT_TRUE(site.names().empty());
    EXPECT_EQ(site.server.requestCount(), 0u);
}

TEST(SiteSearch, TheAreaFieldOpensThePickerAndTheKeyboardInTurn) {
    SiteScreen site;
    // With the toggle reset to false, the first begin on the field pushes the area picker instead
    // of raising the keyboard.
    ASSERT_TRUE(site.app->tapOutlet("areaEdit"));
    auto* picker = dynamic_cast<ChooseAreaViewController*>(site.app.topStack()->topViewController());
    ASSERT_NE(picker, nullptr);
    // An empty type is expected from the picker when this screen opens it.
    EXPECT_EQ(picker->type(), "");
    EXPECT_TRUE(SiteSearchViewController::pickerToggle());
    EXPECT_EQ(site.app->firstResponder(), nullptr);
    // Back on the picker pops it and leaves the toggle at true, so the next begin gives the
    // keyboard.
    ASSERT_TRUE(site.app->tapLeftBarButton());
    ASSERT_EQ(site.app.topStack()->topViewController(), site.screen);

    // The second begin gives the keyboard, and the customer may type.
    ASSERT_TRUE(site.app->typeInto("areaEdit", "abc"));
    EXPECT_EQ(site.app.topStack()->topViewController(), site.screen);
    EXPECT_EQ(site.app->firstResponder(), site.screen->areaEdit().get());
    EXPECT_EQ(site.screen->areaEdit()->text(), "abc");
    EXPECT_FALSE(SiteSearchViewController::pickerToggle());
    ASSERT_TRUE(site.app->pressReturn());

    // The third opens the picker again; its choice replaces the field's text.
    ASSERT_TRUE(site.app->tapOutlet("areaEdit"));
    // The picker turns the three short names into the full ones that appear in the field.
    ASSERT_TRUE(apptest::pickArea(site.app.harness(), {"广东", "深圳", "南山区"}));
    EXPECT_EQ(site.app.topStack()->topViewController(), site.screen);
    EXPECT_EQ(site.screen->areaEdit()->text(), "广东省 深圳市 南山区");
}

TEST(SiteSearch, TheTurnOutlivesTheScreen) {
    {
        SiteScreen site;
        // The first begin opens the picker and flips the toggle; back then returns to the search
        // screen.
        ASSERT_TRUE(site.app->tapOutlet("areaEdit"));
        ASSERT_TRUE(site.app->tapLeftBarButton());
        // Closing this screen leaves the turn at the keyboard for the next one.
        ASSERT_TRUE(site.app->tapLeftBarButton());
        // The whole presented stack is gone, and the next screen is opened without the fixture's
        // reset.
        EXPECT_EQ(site.app.topStack(), nullptr);
        ASSERT_TRUE(site.app->tapRow(3, 0, "tableView"));
        ASSERT_TRUE(site.app->tapRow(0, 1, "tableView"));
        // Because the toggle stayed true, this begin raises the keyboard. The title shows the
        // search screen is still on top and no picker was pushed.
        ASSERT_TRUE(site.app->tapOutlet("areaEdit"));
        EXPECT_EQ(site.app.topTitle(), "服务网点");
        EXPECT_NE(site.app->firstResponder(), nullptr);
    }
}

// The area is split on single spaces into province, city and county. A double space leaves an
// empty city, a fourth part is dropped, and siteNo is always sent empty.
TEST(SiteSearch, SendsProvinceCityAndCountyAndListsTheSitesLastFirst) {
    struct Case {
        const char* area;
        const char* params;
    } cases[] = {
        {"广东省 深圳市 南山区", R"({"province":"广东省","city":"深圳市","county":"南山区","siteNo":""})"},
        {"广东省  南山区", R"({"province":"广东省","city":"","county":"南山区","siteNo":""})"},
        {"广东省 深圳市 南山区 粤海街道",
         R"({"province":"广东省","city":"深圳市","county":"南山区","siteNo":""})"},
    };
    for (const Case& c : cases) {
        SiteScreen site;
        ASSERT_TRUE(site.query(c.area));
        ASSERT_EQ(site.server.requestCount(), 1u) << c.area;
        EXPECT_NE(site.server.lastTarget().find("serviceCode=SiteQuery&"), std::string::npos);
        EXPECT_EQ(site.server.lastParams(), c.params);
        // The reply's order A, B, C comes back reversed, with the last site first.
        EXPECT_EQ(site.names(), (std::vector<std::string>{"C", "B", "A"}));
        EXPECT_EQ(site.app->findTable("tableView")->rectForRowAtIndexPath({0, 0})->height(), 40);
        EXPECT_TRUE(site.app->alerts().empty());
    }
}

// Fewer than three space-separated parts alerts and sends nothing. "广东省  南山区" in the test above
// passes only because its double space makes an empty middle part.
TEST(SiteSearch, AnEmptyOrIncompleteAreaAsksForTheAreaAndSendsNothing) {
    for (const char* area : {"", "广东省", "广东省 深圳市"}) {
        SiteScreen site;
        ASSERT_TRUE(site.query(area));
        auto alerts = site.app->alerts();
        ASSERT_EQ(alerts.size(), 1u) << area;
        EXPECT_EQ(alerts[0].title, "");
        EXPECT_EQ(alerts[0].message, "请选择地区!");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(site.server.requestCount(), 0u);
    }
}

// One screen is reused so the list from the first query can be watched across later replies.
TEST(SiteSearch, AnEmptyResultEmptiesTheListAndAFailureKeepsIt) {
    SiteScreen site;
    ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
    ASSERT_EQ(site.names().size(), 3u);

    // Failures: the list shown before stays.
    const std::string failures[] = {
        R"({"code":"8002","message":"参数错误"})",
        R"({"code":"-1"})",
        "not json",
        // Sites nested so deep that copying them would overflow the stack.
        R"({"code":"1000","data":[)" + std::string(200'000, '[') + std::string(200'000, ']') + "]}",
    };
    // Each failure shows the no-data message and leaves the rows from the last good reply
    // unchanged.
    for (const std::string& reply : failures) {
        site.server.setBody(reply);
        ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
        EXPECT_EQ(site.messages().back(), "暂无数据！") << reply.substr(0, 40);
        EXPECT_EQ(site.names(), (std::vector<std::string>{"C", "B", "A"})) << reply.substr(0, 40);
    }
    // At least one of the failing replies is logged as a JSON parse failure.
    EXPECT_TRUE(site.app->logContains("JSON解析失败jsonData"));
    // Exactly one message per failure; the first successful query showed none.
    EXPECT_EQ(site.messages().size(), 4u);

    // A success without sites empties the list; a "data" that is not a list counts as none.
    for (const char* reply : {R"({"code":"1000","data":[]})", R"({"code":"1000","data":""})"}) {
        // The list is refilled before each empty reply, so the emptying is seen from three rows.
        site.server.setBody(kThreeSites);
        ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
        ASSERT_EQ(site.names().size(), 3u);
        std::size_t before = site.messages().size();
        site.server.setBody(reply);
        ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
        EXPECT_TRUE(site.names().empty()) << reply;
        // The empty reply adds exactly one message.
        ASSERT_EQ(site.messages().size(), before + 1);
        EXPECT_EQ(site.messages().back(), "暂无数据！");
    }
}

// Entries that are not objects are skipped without a message; the objects keep their reversed
// order.
TEST(SiteSearch, OnlySitesThatAreObjectsAreListed) {
    SiteScreen site(R"({"code":"1000","data":[{"siteName":"A"},5,"x",null,[],{"siteName":"B"}]})");
    ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
    EXPECT_EQ(site.names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(site.messages().empty());

    // Nothing but such rows: no site, as for an empty list.
    site.server.setBody(R"({"code":"1000","data":[5,"x",null]})");
    // When every entry is skipped, the result counts as empty and gets the no-data message once.
    ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
    EXPECT_TRUE(site.names().empty());
    EXPECT_EQ(site.messages(), std::vector<std::string>{"暂无数据！"});
}

TEST(SiteSearch, ASiteOpensItsDetailOfSixRowsAndBackReturnsToTheSearch) {
    SiteScreen site;
    ASSERT_TRUE(site.query("广东省 深圳市 南山区"));
    // In the reversed list, row 0 is C and row 2 is A.
    for (long row : {0L, 2L}) {
        ASSERT_TRUE(site.app->tapRow(0, row, "tableView"));
        auto* detail = dynamic_cast<SiteDetailViewController*>(site.app.topStack()->topViewController());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(site.app.topTitle(), "服务网点");
        plat::TableView* table = site.app->findTable("tableView");
        ASSERT_EQ(table->numberOfRowsInSection(0), 6);
        const char* name = row == 0 ? "C" : "A";
        const char* tel = row == 0 ? "333" : "111";
        // Only the name and phone are filled in. Even A, whose reply has an address, shows empty
        // values in the other four rows.
        const char* expected[][2] = {{"网点名称:", name}, {"联系电话:", tel}, {"派送范围:", ""},
                                     {"不派送范围:", ""}, {"特殊服务:", ""},  {"备注:", ""}};
        for (long r = 0; r < 6; ++r) {
            auto cell =
                std::dynamic_pointer_cast<SiteDetailTableViewCell>(table->cellForRowAtIndexPath({0, r}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->title()->text(), expected[r][0]);
            EXPECT_EQ(cell->value()->text(), expected[r][1]);
            EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 60);
        }
        // Taps on the detail rows neither navigate nor leave a row selected.
        for (long r : {0L, 3L}) {
            ASSERT_TRUE(site.app->tapRow(0, r, "tableView"));
            EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
        }
        ASSERT_TRUE(site.app->tapLeftBarButton());
        ASSERT_EQ(site.app.topStack()->topViewController(), site.screen);
        // The search list's selection is cleared once the detail is popped.
        EXPECT_FALSE(site.app->findTable("tableView")->indexPathForSelectedRow().has_value());
    }

    // Replies reach the search screen again after the detail is gone.
    site.server.setBody(R"({"code":"1000","data":[{"siteName":"D","tel":"444"}]})");
    // The reply is shown on the search screen after the detail screen it pushed is gone.
    ASSERT_TRUE(site.query("北京市 北京市 东城区"));
    EXPECT_EQ(site.names(), std::vector<std::string>{"D"});

    ASSERT_TRUE(site.app->tapLeftBarButton());
    EXPECT_EQ(site.app.topStack(), nullptr);
}

}  // namespace

namespace {
// The LocateMe engine is swapped for a stub that counts starts, keeps the result handler and
// returns a token.
TEST(SiteSearch, LocateMeFillsTheAreaFieldFromEveryResult) {
    SiteScreen site;
    LocateMe::Handler handler;
    int starts = 0;
    testsupport::ScopedLocateMeEngine engine([&](plat::Size, LocateMe::Handler h) -> std::shared_ptr<void> {
        ++starts;
        handler = std::move(h);
        return std::make_shared<int>(0);
    });
    ASSERT_TRUE(site.app->tapAction("areaClick:"));
    ASSERT_TRUE(handler);
    // Only the first three parts of a result are joined into the field; the street is dropped.
    handler({"广东省", "深圳市", "南山区", "科技南路"});
    EXPECT_EQ(site.screen->areaEdit()->text(), "广东省 深圳市 南山区");
    site.screen->areaEdit()->setText("typed");
    handler({"北京市", "北京市", "东城区", "王府井大街"});
    // A later result from the same start replaces text the customer typed.
    EXPECT_EQ(site.screen->areaEdit()->text(), "北京市 北京市 东城区");
    // Both results came from a single start of the engine.
    EXPECT_EQ(starts, 1);
}
}  // namespace
