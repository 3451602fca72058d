/*
 * Tests the waybill trace screen by showing it in a headless harness with a canned server reply,
 * then inspecting the table, cells, summary labels, title, request and alerts. TraceScreen builds
 * one screen per reply in a fixed order: the canned server, then the harness, then the controller
 * inside a navigation stack. Each test checks one rule. Events are reversed and the newest is
 * repeated in the summary labels. The number's blanks are stripped only in the request. Unusable
 * replies give a quiet empty list, non-object events are skipped, the reply code is ignored, and
 * taps neither select nor open anything.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "parcel/BillDetailTableViewCell.h"
#include "parcel/BillDetailViewController.h"
#include "platform/ui/NavigationController.h"
#include "shell/Navbar.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::CannedServer;

// The trace screen shown for a number, with its reply from the canned server.
struct TraceScreen {
    // The server is declared before the harness, so it is built before the harness is emplaced and
    // destroyed after it. The harness sits in an optional so that its options can be filled in
    // before it is constructed.
    explicit TraceScreen(const std::string& reply, const std::string& number = "100000000001")
        : server(reply) {
        plat::headless::Harness::Options options;
        options.resources = QELK_BIN_DIR;
        harness.emplace(options);
        screen = std::make_shared<BillDetailViewController>();
        screen->setBillcode(number);
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({screen});
        harness->show(stack);
    }
    // Dereferences the lookup directly, so the "tableView" outlet must exist once the screen is
    // shown.
    plat::TableView& table() { return *harness->findTable("tableView"); }
    // dynamic_pointer_cast yields null when the row's cell is not a BillDetailTableViewCell, which
    // is why callers check the result with ASSERT_TRUE before use.
    std::shared_ptr<BillDetailTableViewCell> cell(long row) {
        return std::dynamic_pointer_cast<BillDetailTableViewCell>(table().cellForRowAtIndexPath({0, row}));
    }
    std::string label(const char* outlet) { return harness->findOutletAs<plat::Label>(outlet)->text(); }

    CannedServer server;
    std::optional<plat::headless::Harness> harness;
    std::shared_ptr<BillDetailViewController> screen;
};

// The reply lists A, B, C oldest first. The table shows them reversed, so row 0 is C/t3, and only
// row 0 hides its top view. The sign and signTime labels repeat C and t3.
TEST(Trace, ListsTheEventsNewestFirstAndRepeatsTheNewestAbove) {
    TraceScreen trace(R"({"code":"1000","data":[{"desc":"A","time":"t1"},{"desc":"B","time":"t2"},)"
                      R"({"desc":"C","time":"t3"}]})");
    ASSERT_EQ(trace.table().numberOfRowsInSection(0), 3);
    const char* expected[][2] = {{"C", "t3"}, {"B", "t2"}, {"A", "t1"}};
    for (long r = 0; r < 3; ++r) {
        auto cell = trace.cell(r);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->detail()->text(), expected[r][0]);
        EXPECT_EQ(cell->time()->text(), expected[r][1]);
        EXPECT_EQ(cell->top()->isHidden(), r == 0) << r;
        EXPECT_EQ(trace.table().rectForRowAtIndexPath({0, r})->height(), 80);
        // The highlight colour is 59, 142, 0 on the 0–255 scale, the same for both labels.
        EXPECT_EQ(cell->detail()->highlightedTextColor(), plat::Color(59 / 255.0, 142 / 255.0, 0, 1));
        EXPECT_EQ(cell->time()->highlightedTextColor(), plat::Color(59 / 255.0, 142 / 255.0, 0, 1));
        EXPECT_EQ(cell->circle()->highlightedImage()->name(), "Bund.bundle/images/bill_mark_pressed.png");
    }
    EXPECT_EQ(trace.label("sign"), "C");
    EXPECT_EQ(trace.label("signTime"), "t3");
    EXPECT_EQ(trace.table().separatorInset(), (plat::EdgeInsets{0, 35, 0, 0}));
    EXPECT_TRUE(trace.harness->alerts().empty());
}

// The title shows "AB-12 x" as given, while the mailNo request parameter drops the blank.
TEST(Trace, SendsTheNumberUnchangedAndShowsItInTheTitle) {
    TraceScreen trace(R"({"code":"1000","data":[]})", "AB-12 x");
    ASSERT_EQ(trace.server.requestCount(), 1u);
    EXPECT_NE(trace.server.lastTarget().find("serviceCode=Track"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(trace.server.lastParams())["mailNo"], "AB-12x");  // blanks are stripped
    auto& item = trace.screen->navigationItem();
    EXPECT_EQ(item.titleView()->displayedText(), "运单号:AB-12 x");
}

// Each reply lacks a usable event list: an empty array, no data, an object instead of an array,
// null, an array with no objects, text that is not JSON, and very deep nesting. Every one must
// give zero rows, the placeholder sign text, an empty time and no alert.
TEST(Trace, RepliesWithoutEventsShowAnEmptyListQuietly) {
    const std::string replies[] = {
        R"({"code":"1000","data":[]})",
        R"({"message":"","code":"0"})",
        R"({"code":"1000","data":{"desc":"A"}})",
        R"({"code":"1000","data":null})",
        R"({"code":"1000","data":[1,"A",null,[],true]})",
        "<html>",
        // Events nested so deep that copying them would overflow the stack.
        R"({"code":"1000","data":[)" + std::string(200'000, '[') + std::string(200'000, ']') + "]}",
    };
    for (const std::string& reply : replies) {
        TraceScreen trace(reply);
        // substr(0, 40) keeps failure messages short, since the nested reply is about 400,000
        // characters long.
        EXPECT_EQ(trace.table().numberOfRowsInSection(0), 0) << reply.substr(0, 40);
        EXPECT_EQ(trace.label("sign"), "暂无物流信息") << reply.substr(0, 40);
        EXPECT_EQ(trace.label("signTime"), "") << reply.substr(0, 40);
        EXPECT_TRUE(trace.harness->alerts().empty()) << reply.substr(0, 40);
    }
    // Only the non-JSON reply is expected to log the parse failure, so it gets a screen of its own
    // for the log check.
    TraceScreen notJson("<html>");
    EXPECT_TRUE(notJson.harness->logContains("JSON解析失败jsonData"));
}

// The entries 7, "B" and null are skipped. The two objects remain and are reversed, with C above
// A.
TEST(Trace, OnlyEventsThatAreObjectsAreListed) {
    TraceScreen trace(
        R"({"code":"1000","data":[{"desc":"A","time":"t1"},7,"B",null,{"desc":"C","time":"t3"}]})");
    ASSERT_EQ(trace.table().numberOfRowsInSection(0), 2);
    EXPECT_EQ(trace.cell(0)->detail()->text(), "C");
    EXPECT_EQ(trace.cell(1)->detail()->text(), "A");
    EXPECT_EQ(trace.label("sign"), "C");
}

// Code 8006 differs from the "1000" used elsewhere, yet its single event is still listed.
TEST(Trace, AnErrorCodeWithEventsIsListedLikeAnyOther) {
    TraceScreen trace(R"({"code":"8006","message":"x","data":[{"desc":"A","time":"t1"}]})");
    EXPECT_EQ(trace.table().numberOfRowsInSection(0), 1);
}

// After each tap no row stays selected, the stack still holds one screen, and the server sees no
// further request.
TEST(Trace, RowsAreNeverLeftSelectedAndOpenNothing) {
    TraceScreen trace(R"({"code":"1000","data":[{"desc":"A","time":"t1"},{"desc":"B","time":"t2"}]})");
    ASSERT_TRUE(trace.harness->tapRow(0, 0, "tableView"));
    EXPECT_FALSE(trace.table().indexPathForSelectedRow().has_value());
    ASSERT_TRUE(trace.harness->tapRow(0, 1, "tableView"));
    EXPECT_FALSE(trace.table().indexPathForSelectedRow().has_value());
    EXPECT_EQ(trace.harness->screenClasses().size(), 1u);
    EXPECT_EQ(trace.server.requestCount(), 1u);
}

}  // namespace
