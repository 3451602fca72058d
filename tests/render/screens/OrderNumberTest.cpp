// Order numbers on the two screens that show them, measured as the renderer sets them: the whole
// number shows on the narrowest phone, neither cut at the label's side nor ended with an ellipsis.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "parcel/AddressTableViewCell.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "platform/headless/Harness.h"
#include "platform/render/TextMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "service/kxDB.h"
#include "shell/ConViewController.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "shell/SiteDetailTableViewCell.h"

namespace {

using plat::headless::Harness;

// Stored as the logged-in customer and written into every inserted order row, so the login and the
// rows name the same customer.
constexpr char kCustomer[] = "13800138000";
// Seventeen digits of time, the random part (three digits, four for 1000) and the app's mark.
const std::string kOrderNumbers[] = {"20150305235959999999APP_CUS", "201503052359599991000APP_CUS"};

// Why the label does not show its whole text, or "" when it does.
std::string cut(const plat::Label& label) {
    const std::string& text = label.text();
    const double width = label.bounds().width();
    // A limit of 0 skips the line-count check below, so for such a label only the wrapped height
    // decides.
    const int limit = label.numberOfLines();
    // A one-line label is measured unwrapped; for example, a text needing 212.4 points in a
    // 200-point label returns "needs 212.400000 of 200.000000", since std::to_string prints six
    // decimals.
    if (limit == 1) {
        const double needed = plat::TextMetrics::of(text, label.font()).size.width;
        return needed <= width ? "" : "needs " + std::to_string(needed) + " of " + std::to_string(width);
    }
    // Wraps at the label's width with no line cap, so the lines the text needs can be compared
    // with the label's limit.
    const plat::TextMetrics wrapped = plat::TextMetrics::of(text, label.font(), width, 0);
    if (limit > 0 && wrapped.lines > limit)
        return "needs " + std::to_string(wrapped.lines) + " lines of " + std::to_string(limit);
    // Compared with no slack: a wrapped height even a fraction above the bounds counts as cut.
    if (wrapped.size.height > label.bounds().height())
        return "needs " + std::to_string(wrapped.size.height) + " high of " +
               std::to_string(label.bounds().height());
    return "";
}

// Each test gets its own Harness built from options(); present() shows screens on it.
class OrderNumberTest : public ::testing::Test {
  protected:
    static Harness::Options options() {
        Harness::Options o;
        // The harness loads resources from the directory the build passes in through this macro.
        o.resources = QELK_BIN_DIR;
        return o;
    }

    void present(std::shared_ptr<plat::ViewController> screen) {
        // A tab screen is shown first so that topScreen() has a screen to present the new stack
        // over.
        harness_.show(std::make_shared<ConViewController>(std::string()));
        auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack->setViewControllers({std::move(screen)});
        harness_.topScreen()->presentViewController(stack, false);
        // Layout after presenting, so the bounds and frames that cut() reads are set.
        harness_.layout();
    }

    Harness harness_{options()};
};

TEST_F(OrderNumberTest, TheOrderListShowsWholeNumbers) {
    // Logs in as kCustomer, the customer every inserted row carries.
    LoginState::storeAfterLogin(plat::Json::Value{{"customer", kCustomer}}, "pw");
    for (const std::string& number : kOrderNumbers)
        ASSERT_TRUE(kxDB::mkxDb().execBySql(
            "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) "
            "values (?, '广东省 深圳市 福田区', '李四', '139', '深南大道1号', ?, '配送中', '2015-03-04 "
            "12:00:00')",
            {number, std::string(kCustomer)}));
    auto screen = std::make_shared<MyOrderViewController>();
    present(screen);
    // The range 2015-03-01 to 2015-03-05 spans the rows' time of 2015-03-04 12:00:00, so both rows
    // should be listed.
    screen->stimeText()->setText("2015-03-01");
    screen->etimeText()->setText("2015-03-05");
    screen->findAll();
    harness_.layout();

    plat::TableView* table = harness_.findTable("tableView");
    ASSERT_NE(table, nullptr);
    // Exactly one row per order number; a missing or an extra row stops the test before any cell
    // is read.
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    for (long row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        const plat::Label& name = *cell->name();
        EXPECT_NE(name.text().find("APP_CUS"), std::string::npos) << name.text();
        EXPECT_EQ(cut(name), "") << name.text();
        // The status word beside it stays readable and clear of the number.
        EXPECT_EQ(cut(*cell->status()), "") << cell->status()->text();
        // An overlap counts only while the status label is visible.
        EXPECT_FALSE(name.frame().intersects(cell->status()->frame()) && !cell->status()->isHidden());
    }
}

TEST_F(OrderNumberTest, TheOrderDetailShowsTheWholeNumber) {
    // Each number gets a fresh screen, presented on the same harness over a new tab screen.
    for (const std::string& number : kOrderNumbers) {
        SCOPED_TRACE(number);
        auto screen = std::make_shared<OrderDetailViewController>();
        screen->setOrderno(number);
        screen->setLinkMan("李四");
        screen->setTel("13912345678");
        screen->setAddress("广东省 深圳市 福田区 深南大道1号");
        screen->setStatus("配送中");
        present(screen);

        plat::TableView* table = harness_.findTable("tableView");
        ASSERT_NE(table, nullptr);
        // Every row is checked, not only the number's, so no title or value on the screen is cut
        // or hangs below its row's content view.
        for (long row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto cell =
                std::dynamic_pointer_cast<SiteDetailTableViewCell>(table->cellForRowAtIndexPath({0, row}));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cut(*cell->title()), "") << cell->title()->text();
            EXPECT_EQ(cut(*cell->value()), "") << cell->value()->text();
            EXPECT_LE(cell->value()->frame().maxY(), cell->contentView().bounds().height());
        }
        // The first row is expected to hold the order number.
        auto first = std::dynamic_pointer_cast<SiteDetailTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_NE(first, nullptr);
        const plat::Label& value = *first->value();
        // Must equal the number exactly, so the label adds no prefix or ellipsis to it.
        EXPECT_EQ(value.text(), number);
        // On one line: a number broken in two could read as two numbers.
        EXPECT_EQ(plat::TextMetrics::of(number, value.font(), value.bounds().width(), 0).lines, 1);
    }
}

}  // namespace
