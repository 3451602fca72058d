/*
 * Tests table view selection, layout and reloading through ListScreen, which serves as both the
 * data source and the delegate and notes willSelect, didSelect and didDeselect in a journal shared
 * with the fixture. The fixture shows the screen, which builds its table in viewDidLoad, and then
 * clears the journal. Tests tap rows through the harness and compare the journal and the table's
 * selected index path with expected values; the layout test counts cell requests to see when the
 * table asks its data source again.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/Harness.h"
#include "platform/ui/TableView.h"
#include "tests/ui/Journal.h"

using plat::IndexPath;
using plat::TableView;
using plat::TableViewCell;
using plat::headless::Harness;
using Lines = std::vector<std::string>;

namespace {

// A list screen: rows named "s<section>r<row>", with answers for willSelect chosen per row.
class ListScreen : public uitest_support::RecordingScreen,
                   public plat::TableViewDataSource,
                   public plat::TableViewDelegate {
  public:
    // note() writes into this shared journal, and the expected lines show each entry prefixed with
    // "List".
    ListScreen(uitest_support::Journal journal) : RecordingScreen("List", std::move(journal)) {}

    // Each element is one section's row count. The default is a single section of three rows, read
    // by the two count methods below.
    std::vector<long> rows{3};
    std::map<long, std::optional<IndexPath>> answers;  // row -> willSelect's answer (default: as asked)
    bool deselectOnSelect = false;
    // Counts cellForRowAtIndexPath calls so a test can tell when the table asked for cells again.
    int cellsAsked = 0;
    std::shared_ptr<TableView> table;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(plat::Rect(0, 0, 320, 400), plat::TableViewStyle::Plain);
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
    }
    long numberOfSectionsInTableView(TableView&) override { return static_cast<long>(rows.size()); }
    long numberOfRowsInSection(TableView&, long section) override {
        return rows[static_cast<std::size_t>(section)];
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, long section) override {
        // Only section 0 has a header. The layout test expects row 0 to start at y 22, below it.
        if (section == 0) return "历史数据";
        return std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // Row 1 is 80 tall and the others are 40, which gives the rects (0,22,320,40) and
        // (0,62,320,80) checked later.
        return ip.row == 1 ? 80 : 40;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        ++cellsAsked;
        // A cell waiting under "Row" is reused. The reload test relies on this to get the same
        // cell object back for row 0.
        auto cell = t.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = std::make_shared<TableViewCell>(plat::TableViewCellStyle::Default, "Row");
        cell->textLabel().setText("s" + std::to_string(ip.section) + "r" + std::to_string(ip.row));
        return cell;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        note("willSelect " + std::to_string(ip.row));
        // A stored nullopt refuses the selection, and a stored IndexPath redirects it to that row.
        // Rows with no entry are selected as asked.
        if (auto it = answers.find(ip.row); it != answers.end()) return it->second;
        return ip;
    }
    void didSelectRowAtIndexPath(TableView& t, const IndexPath& ip) override {
        note("didSelect " + std::to_string(ip.row));
        // Deselecting from inside didSelect lets a test check that the selection can end empty
        // straight away.
        if (deselectOnSelect) t.deselectRowAtIndexPath(ip, false);
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        note("didDeselect " + std::to_string(ip.row));
    }
};

struct TableViewTest : ::testing::Test {
    Harness harness;
    uitest_support::Journal journal = uitest_support::makeJournal();
    std::shared_ptr<ListScreen> list = std::make_shared<ListScreen>(journal);
    void SetUp() override {
        harness.show(list);
        // Clearing after show leaves only the steps the test itself triggers.
        journal->clear();
    }
};

TEST_F(TableViewTest, DidSelectRunsOnlyForTheRowThatWillSelectAnswers) {
    list->answers[0] = std::nullopt;     // "row 0 is never highlighted"
    list->answers[2] = IndexPath{0, 1};  // a redirect: the answered row is the one selected
    struct Case {
        long tapped;
        Lines journal;
        std::optional<IndexPath> selected;
    } cases[] = {
        {0, {"List willSelect 0"}, std::nullopt},
        {1, {"List willSelect 1", "List didSelect 1"}, IndexPath{0, 1}},
        {0, {"List willSelect 0"}, IndexPath{0, 1}},
        {2, {"List willSelect 2", "List didSelect 1"}, IndexPath{0, 1}},
    };
    // Case 3 taps row 0 while row 1 is selected: the refusal leaves row 1 selected with no
    // didDeselect. Case 4 redirects row 2 to row 1, which is already selected, so didSelect 1 runs
    // again and nothing is deselected.
    for (auto& c : cases) {
        journal->clear();
        ASSERT_TRUE(harness.tapRow(0, c.tapped));
        EXPECT_EQ(*journal, c.journal) << "row " << c.tapped;
        EXPECT_EQ(list->table->indexPathForSelectedRow(), c.selected) << "row " << c.tapped;
    }
    // The section has only three rows, so a tap on row 7 finds nothing and reports false.
    EXPECT_FALSE(harness.tapRow(0, 7));
}

TEST_F(TableViewTest, SelectingAnotherRowDeselectsThePreviousOneAndDeselectingAtOnceLeavesNone) {
    harness.tapRow(0, 1);
    journal->clear();
    harness.tapRow(0, 2);
    // The new row is asked first, then the old row is deselected, and only then is the new one
    // selected.
    EXPECT_EQ(*journal, (Lines{"List willSelect 2", "List didDeselect 1", "List didSelect 2"}));
    EXPECT_TRUE(list->table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_FALSE(list->table->cellForRowAtIndexPath({0, 1})->isSelected());

    list->deselectOnSelect = true;
    // With deselectOnSelect set, the row is deselected inside didSelect itself, so no selection
    // remains.
    harness.tapRow(0, 0);
    EXPECT_EQ(list->table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(list->table->cellForRowAtIndexPath({0, 0})->isSelected());
}

TEST_F(TableViewTest, RowsAreLaidOutAsSubviewsAndAskedAgainOnlyAfterAReload) {
    auto& table = *list->table;
    // The first layout asked once for each of the three rows.
    EXPECT_EQ(list->cellsAsked, 3);
    EXPECT_EQ(table.headerTitleForSection(0), "历史数据");
    EXPECT_EQ(*table.rectForRowAtIndexPath({0, 0}), plat::Rect(0, 22, 320, 40));
    EXPECT_EQ(*table.rectForRowAtIndexPath({0, 1}), plat::Rect(0, 62, 320, 80));
    // The header plus three rows: 22 + 40 + 80 + 40 = 182.
    EXPECT_EQ(table.contentSize().height, 22 + 40 + 80 + 40);
    auto first = table.cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(first->superview(), &table);
    // findText reaches the third row's label, so every cell is in the view tree.
    EXPECT_NE(harness.findText("s0r2"), nullptr);

    // Data that changes without a reload is not shown.
    list->rows = {1};
    // rows now holds one section of one row, but a layout alone keeps the cached count of 3 and
    // asks for no cells.
    table.setNeedsLayout();
    harness.layout();
    EXPECT_EQ(list->cellsAsked, 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);

    // A reload asks again and hands the old cells out again, row for row.
    table.reloadData();
    harness.layout();
    // After the reload the table asks again, for the single row only, so the count goes from 3 to
    // 4.
    EXPECT_EQ(list->cellsAsked, 4);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    // Row 0 gets back the first cell object through dequeue, and the removed row 1 has no cell.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0}), first);
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1}), nullptr);
}

TEST_F(TableViewTest, ATouchOnARowLabelSelectsTheRowThroughTheWindow) {
    list->answers.clear();
    // tapText hits the row's label through the window's touch path, and the tap still selects the
    // row that contains it.
    ASSERT_TRUE(harness.tapText("s0r1"));
    EXPECT_EQ(*journal, (Lines{"List willSelect 1", "List didSelect 1"}));
}

}  // namespace
