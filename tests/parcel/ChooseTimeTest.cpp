// The month date picker pushed by a stand-in opener: the grid of a pinned month (weekday of the 1st,
// day numbers, grey neighbouring days, the highlighted opened day), moving between months, and the text
// handed back with the opener's marker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parcel/ChooseTimeViewController.h"
#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "shell/Cell.h"
#include "shell/ConViewController.h"
#include "shell/Navbar.h"
#include "tests/parcel/StackOnPinnedDay.h"

namespace {

using plat::headless::Harness;

// The background of the highlighted day. look() marks a cell "*" only when its text is white on
// this colour.
constexpr plat::Color kSelected = plat::Color::rgb255(40, 195, 253);

// Receives the picker's passValue calls and keeps them in order, so a test can check that exactly
// one value, or none, came back.
class Opener : public plat::ViewController, public PassValueDelegate {
  public:
    Opener() : plat::ViewController(std::string()) {}
    std::vector<std::string> values;
    void passValue(const std::string& value) override { values.push_back(value); }
};

// What one grid cell shows: its text, "g" for grey, "b" for black, "*" when highlighted.
std::string look(const Cell& cell) {
    // Any text colour other than grey, black or white on kSelected leaves "?", which fails every
    // expected row.
    std::string mark = "?";
    const plat::Color colour = cell.label()->textColor();
    if (colour == plat::Color::gray()) mark = "g";
    if (colour == plat::Color::black()) mark = "b";
    if (colour == plat::Color::white() && cell.view()->backgroundColor() == kSelected) mark = "*";
    return cell.label()->text() + mark;
}

// SetUp makes the opener the root of the stack, and each test pushes a picker on top of it. The
// fixture's clock puts today in March 2015.
class ChooseTimeTest : public StackOnPinnedDay {
  protected:
    void SetUp() override { present(opener_); }

    // The delegate and date are set before the push. The layout afterwards builds the grid so that
    // it can be read or tapped at once.
    std::shared_ptr<ChooseTimeViewController> open(const std::string& datetime) {
        auto picker = std::make_shared<ChooseTimeViewController>();
        picker->setDelegate(opener_.get());
        picker->setDatetime(datetime);
        stack_->pushViewController(picker, true);
        harness_.layout();
        return picker;
    }

    // The grid row by row, each cell as look() writes it.
    std::vector<std::vector<std::string>> grid(ChooseTimeViewController& picker) {
        // Lays out again so that a grid changed by a month move is read fresh. Row 0 holds the
        // weekday names and each later row one week. dynamic_cast on a reference throws if a
        // subview is not a Cell.
        harness_.layout();
        std::vector<std::vector<std::string>> rows;
        UIGridView& gv = *picker.gv();
        for (long r = 0; r < gv.numberOfRowsInSection(0); ++r) {
            std::vector<std::string> row;
            for (auto& view : gv.cellForRowAtIndexPath({0, r})->contentView().subviews())
                row.push_back(look(dynamic_cast<Cell&>(*view)));
            rows.push_back(row);
        }
        return rows;
    }

    // Returns false instead of indexing past the end when the row or column does not exist, so a
    // wrong coordinate fails its ASSERT.
    bool tapCell(ChooseTimeViewController& picker, long row, std::size_t column) {
        harness_.layout();
        auto rowView = picker.gv()->cellForRowAtIndexPath({0, row});
        if (!rowView || rowView->contentView().subviews().size() <= column) return false;
        return harness_.tap(*rowView->contentView().subviews()[column]);
    }

    std::string title(ChooseTimeViewController& picker) { return picker.lab()->text(); }

    std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
};

using Row = std::vector<std::string>;

// "A2015-03-05" splits into the marker A and the date. March 2015 begins on a Sunday, the last
// column, so the first week shows 23–28 February in grey. Its 31 days need six weeks plus the
// header row.
TEST_F(ChooseTimeTest, MarchTwentyFifteenWithTheOpenedDayHighlighted) {
    auto picker = open("A2015-03-05");
    EXPECT_EQ(picker->navigationItem().titleView()->displayedText(), "选择日期");
    EXPECT_EQ(title(*picker), "2015年3月");
    EXPECT_EQ(picker->datetime(), "2015-03-05");
    EXPECT_EQ(picker->gv()->accessibilityHint(), "2015-03-05");
    EXPECT_EQ(picker->a(), "A");
    EXPECT_EQ(picker->numRows(), 6);

    auto rows = grid(*picker);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (Row{"一b", "二b", "三b", "四b", "五b", "六b", "日b"}));
    EXPECT_EQ(rows[1], (Row{"23g", "24g", "25g", "26g", "27g", "28g", "1b"}));
    EXPECT_EQ(rows[2], (Row{"2b", "3b", "4b", "5*", "6b", "7b", "8b"}));
    EXPECT_EQ(rows[6], (Row{"30b", "31b", "1g", "2g", "3g", "4g", "5g"}));

    // The fourth cell of a row starts 3 widths of 320/7 points in, and cells are 40 high.
    const plat::Rect cell = picker->gv()->cellForRowAtIndexPath({0, 1})->contentView().subviews()[3]->frame();
    EXPECT_DOUBLE_EQ(cell.x(), 3 * 320.0 / 7);
    EXPECT_DOUBLE_EQ(cell.width(), 320.0 / 7);
    EXPECT_EQ(cell.height(), 40);

    // Tapping 9 passes the year, the unpadded month and day, and the marker appended at the end,
    // then pops back to the opener.
    ASSERT_TRUE(tapCell(*picker, 3, 0));  // 9
    EXPECT_EQ(opener_->values, (std::vector<std::string>{"2015-3-9A"}));
    EXPECT_EQ(stack_->topViewController(), opener_.get());
}

// For each month, the grid rows equal the weeks plus the header, and datelists holds seven entries
// per row, the header included.
TEST_F(ChooseTimeTest, WeekRowsAndGreyDaysOfOtherMonths) {
    struct Case {
        const char* opened;
        int weeks;
        Row firstWeek;
        Row lastWeek;
    } cases[] = {
        // Starts on a Monday and has 28 days: no day of another month.
        {"B2010-02-10",
         4,
         {"1b", "2b", "3b", "4b", "5b", "6b", "7b"},
         {"22b", "23b", "24b", "25b", "26b", "27b", "28b"}},
        {"B2015-02-10",
         5,
         {"26g", "27g", "28g", "29g", "30g", "31g", "1b"},
         {"23b", "24b", "25b", "26b", "27b", "28b", "1g"}},
        {"B2015-05-10",
         5,
         {"27g", "28g", "29g", "30g", "1b", "2b", "3b"},
         {"25b", "26b", "27b", "28b", "29b", "30b", "31b"}},
        // A leap February that starts on a Saturday.
        {"B2020-02-10",
         5,
         {"27g", "28g", "29g", "30g", "31g", "1b", "2b"},
         {"24b", "25b", "26b", "27b", "28b", "29b", "1g"}},
    };
    for (const Case& c : cases) {
        auto picker = open(c.opened);
        auto rows = grid(*picker);
        EXPECT_EQ(picker->numRows(), c.weeks) << c.opened;
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.weeks + 1)) << c.opened;
        EXPECT_EQ(picker->datelists().size(), static_cast<std::size_t>(7 * (c.weeks + 1)));
        EXPECT_EQ(rows[1], c.firstWeek) << c.opened;
        EXPECT_EQ(rows.back(), c.lastWeek) << c.opened;
        // The left bar button returns to the opener without passing a value.
        ASSERT_TRUE(harness_.tapLeftBarButton());
        EXPECT_EQ(stack_->topViewController(), opener_.get());
    }
    EXPECT_TRUE(opener_->values.empty());  // the back button passes nothing
}

TEST_F(ChooseTimeTest, TheLastDayOfMayIsChosenWithTheMarker) {
    auto picker = open("B2015-05-10");
    // Row 5, column 6 of May 2015 is the 31st.
    ASSERT_TRUE(tapCell(*picker, 5, 6));
    EXPECT_EQ(opener_->values, (std::vector<std::string>{"2015-5-31B"}));
}

// Header cells do nothing. A grey day switches to its own month without choosing it, and the
// arrows step one month at a time.
TEST_F(ChooseTimeTest, GreyDaysAndTheArrowsMoveTheMonthAndChooseNothing) {
    auto picker = open("A2015-03-05");
    ASSERT_TRUE(tapCell(*picker, 0, 2));  // a weekday name
    EXPECT_EQ(title(*picker), "2015年3月");
    EXPECT_EQ(stack_->topViewController(), picker.get());

    ASSERT_TRUE(tapCell(*picker, 1, 5));  // grey 28
    EXPECT_EQ(title(*picker), "2015年2月");
    EXPECT_EQ(grid(*picker).size(), 6u);
    // February 2015 needs five weeks, so 6 rows of 7 give 42 entries, and March's 49 entries are
    // not kept.
    EXPECT_EQ(picker->datelists().size(), 42u);  // emptied before the new month was filled

    ASSERT_TRUE(tapCell(*picker, 5, 6));  // grey 1 of March
    EXPECT_EQ(title(*picker), "2015年3月");
    ASSERT_TRUE(tapCell(*picker, 6, 2));  // grey 1 of April
    EXPECT_EQ(title(*picker), "2015年4月");
    EXPECT_EQ(grid(*picker)[1], (Row{"30g", "31g", "1b", "2b", "3b", "4b", "5b"}));

    ASSERT_TRUE(harness_.tapAction("lbck:"));
    ASSERT_TRUE(harness_.tapAction("lbck:"));
    EXPECT_EQ(title(*picker), "2015年2月");
    ASSERT_TRUE(harness_.tapAction("rbck:"));
    EXPECT_EQ(title(*picker), "2015年3月");
    EXPECT_TRUE(opener_->values.empty());
    EXPECT_EQ(stack_->topViewController(), picker.get());

    // Across a year's end.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(harness_.tapAction("rbck:"));
    EXPECT_EQ(title(*picker), "2016年1月");
}

// Opened on the 28th: February's grey 28 in the first week is not highlighted, but March's 28 is.
TEST_F(ChooseTimeTest, OnlyTheOpenedDayOfItsOwnMonthIsHighlighted) {
    auto picker = open("B2015-03-28");
    auto rows = grid(*picker);
    EXPECT_EQ(rows[1][5], "28g");  // February's 28th
    EXPECT_EQ(rows[5][5], "28*");

    auto highlighted = [&] {
        int count = 0;
        for (const auto& row : grid(*picker))
            for (const auto& cell : row) count += cell.back() == '*';
        return count;
    };
    // rbck and lbck are called directly with a null sender. April and February show no highlight,
    // and March again shows exactly one.
    picker->rbck(nullptr);
    EXPECT_EQ(highlighted(), 0);
    picker->lbck(nullptr);
    picker->lbck(nullptr);
    EXPECT_EQ(highlighted(), 0);
    picker->rbck(nullptr);
    EXPECT_EQ(highlighted(), 1);
    EXPECT_EQ(grid(*picker)[5][5], "28*");
}

// The leading letter is optional: without it, the chosen date comes back bare.
TEST_F(ChooseTimeTest, TheMarkerIsHandedBackAsGiven) {
    struct Case {
        const char* opened;
        const char* chosen;  // day 9 of March 2015
    } cases[] = {{"A2015-03-05", "2015-3-9A"}, {"B2015-03-05", "2015-3-9B"}, {"2015-03-05", "2015-3-9"}};
    for (const Case& c : cases) {
        opener_->values.clear();
        auto picker = open(c.opened);
        ASSERT_TRUE(tapCell(*picker, 3, 0));
        EXPECT_EQ(opener_->values, (std::vector<std::string>{c.chosen})) << c.opened;
    }
}

// A date that cannot be read falls back to the month of the fixture's today, with no day
// highlighted.
TEST_F(ChooseTimeTest, ADateThatDoesNotReadShowsTodaysMonthUnhighlighted) {
    auto picker = open("Anot-a-date");
    EXPECT_EQ(title(*picker), "2015年3月");
    for (const auto& row : grid(*picker))
        for (const auto& cell : row) EXPECT_NE(cell.back(), '*');
}

}  // namespace
