// The grid: rows from the cell count, cells side by side at their column widths, reuse of the cells of a
// recycled row, and taps that reach the grid delegate from anywhere on a cell.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/AreaCell.h"
#include "shell/Cell.h"
#include "shell/UIGridView.h"
#include "shell/UIGridViewRow.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;

// Numbers its cells 0, 1, 2, ... and writes down what the grid asks and tells.
class NumberGrid : public plat::Object, public UIGridViewDelegate {
  public:
    // Knobs each test sets before reload: column count, cell count, width per column, row height,
    // and whether an offered cell is reused.
    std::int64_t columns = 3;
    std::int64_t cells = 7;
    std::vector<double> widths{100, 120, 100};
    double height = 40;
    bool takesOffer = true;

    // Counts the Cells built new, i.e. each time no usable cell was offered or the offer was
    // refused.
    int made = 0;
    std::vector<bool> offered;       // per column built: the first dequeue gave a cell
    std::vector<bool> offeredTwice;  // per column built: a second dequeue gave one too
    std::vector<std::pair<int, int>> taps;

    // widths needs an entry for every column in use; the row-count test assigns seven.
    double widthForColumnAt(UIGridView&, std::int32_t column) override {
        return widths[static_cast<std::size_t>(column)];
    }
    double heightForRowAt(UIGridView&, std::int32_t) override { return height; }
    std::int64_t numberOfColumnsOfGridView(UIGridView&) override { return columns; }
    std::int64_t numberOfCellsOfGridView(UIGridView&) override { return cells; }
    // Asks twice for a reusable cell so the test can see that each offer is made once. The label
    // is row * columns + column, e.g. row 2, column 0 with 3 columns shows "6".
    std::shared_ptr<UIGridViewCell> cellForRowAt(UIGridView& grid, std::int32_t row,
                                                 std::int32_t column) override {
        auto offer = grid.dequeueReusableCell();
        offered.push_back(offer != nullptr);
        offeredTwice.push_back(grid.dequeueReusableCell() != nullptr);
        // With takesOffer false the offered cell is dropped and a new one is always built.
        auto cell = takesOffer ? std::dynamic_pointer_cast<Cell>(offer) : nullptr;
        if (!cell) {
            cell = std::make_shared<Cell>(plat::Rect{0, 0, widths[static_cast<std::size_t>(column)], height});
            ++made;
        }
        cell->label()->setText(std::to_string(row * columns + column));
        return cell;
    }
    void didSelectRowAt(UIGridView&, std::int32_t row, std::int32_t column) override {
        taps.emplace_back(row, column);
    }
};

// Fixture that puts a 320 by 500 grid driven by a NumberGrid into a host screen shown in the
// harness.
class GridViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = std::make_shared<plat::ViewController>(std::string());
        harness_.show(host_);
        grid_ = std::make_shared<UIGridView>(plat::Rect{0, 0, 320, 500});
        // The grid gets a raw pointer; the fixture member keeps the delegate alive.
        grid_->setUiGridViewDelegate(delegate_.get());
        host_->view()->addSubview(grid_);
        // The first rows are built here, before each test runs.
        harness_.layout();
    }

    void reload() {
        grid_->reloadData();
        harness_.layout();
    }

    plat::View& content(long row) { return grid_->cellForRowAtIndexPath({0, row})->contentView(); }

    // at() throws std::out_of_range for a column the row does not have.
    UIGridViewCell& cellAt(long row, std::size_t column) {
        return dynamic_cast<UIGridViewCell&>(*content(row).subviews().at(column));
    }

    // The texts of a row's cells in column order, a hidden cell as "-".
    std::vector<std::string> rowTexts(long row) {
        std::vector<std::string> texts;
        for (auto& view : content(row).subviews()) {
            auto& cell = dynamic_cast<Cell&>(*view);
            texts.push_back(cell.isHidden() ? "-" : cell.label()->text());
        }
        return texts;
    }

    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<plat::ViewController> host_;
    std::shared_ptr<NumberGrid> delegate_ = std::make_shared<NumberGrid>();
    std::shared_ptr<UIGridView> grid_;
};

// Rows are the cells divided by the columns, rounded up: 7 over 3 gives 3, 35 over 7 gives 5, and
// 0 columns gives no rows at all.
TEST_F(GridViewTest, RowsAreTheCellsOverTheColumnsRoundedUp) {
    struct {
        std::int64_t cells;
        std::int64_t columns;
        long rows;
    } cases[] = {{0, 3, 0}, {1, 3, 1}, {6, 3, 2}, {7, 3, 3}, {31, 3, 11}, {35, 7, 5}, {4, 0, 0}};
    for (const auto& c : cases) {
        delegate_->cells = c.cells;
        delegate_->columns = c.columns;
        // Seven widths cover the largest column count of the cases.
        delegate_->widths.assign(7, 40);
        reload();
        EXPECT_EQ(grid_->numberOfRowsInSection(0), c.rows)
            << c.cells << " cells, " << c.columns << " columns";
    }
}

TEST_F(GridViewTest, CellsSitSideBySideAtTheirColumnWidthsAndTheLastRowOnlyAsFarAsTheList) {
    ASSERT_EQ(grid_->numberOfRowsInSection(0), 3);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"0", "1", "2"}));
    // The last row of 7 cells holds a single cell, since the row was first built with one.
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"6"}));
    // Each x adds the widths before it: 0, then 100, then 100 + 120 = 220.
    const plat::Rect expected[] = {{0, 0, 100, 40}, {100, 0, 120, 40}, {220, 0, 100, 40}};
    for (std::size_t c = 0; c < 3; ++c) {
        UIGridViewCell& cell = cellAt(1, c);
        EXPECT_EQ(cell.frame(), expected[c]) << c;
        EXPECT_EQ(cell.rowIndex(), 1);
        EXPECT_EQ(cell.colIndex(), static_cast<std::int32_t>(c));
    }
    // Row 2 starts at 2 * 40.
    EXPECT_EQ(grid_->rectForRowAtIndexPath({0, 2})->y(), 80);
    // The row as the grid builds it is as wide as its shown cells.
    auto last = grid_->cellForRowAtIndexPath(*grid_, {0, 2});
    EXPECT_EQ(last->frame().size, (plat::Size{100, 40}));
    auto full = grid_->cellForRowAtIndexPath(*grid_, {0, 0});
    EXPECT_EQ(full->frame().size, (plat::Size{320, 40}));
    EXPECT_EQ(full->reuseIdentifier(), "UIGridViewRow");
    EXPECT_EQ(full->selectionStyle(), plat::TableViewCellSelectionStyle::None);
}

TEST_F(GridViewTest, ARecycledRowRefillsItsOwnCellsAndShowsHiddenOnesAgain) {
    delegate_->cells = 9;
    reload();
    // 9 cells over 3 rows build 9 new cells.
    ASSERT_EQ(delegate_->made, 9);

    delegate_->cells = 7;
    delegate_->offered.clear();
    delegate_->offeredTwice.clear();
    reload();
    // Row 2 keeps its three cells and hides the two beyond the 7 in the list.
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"6", "-", "-"}));
    // Each of the seven cells asked for got one offer and no second one: a row offers each of its
    // own cells once.
    EXPECT_EQ(delegate_->offered, std::vector<bool>(7, true));
    EXPECT_EQ(delegate_->offeredTwice, std::vector<bool>(7, false));

    delegate_->cells = 9;
    reload();
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"6", "7", "8"}));
    // Still 9 made: going back to 9 cells reuses the hidden cells instead of building new ones.
    EXPECT_EQ(delegate_->made, 9);

    delegate_->cells = 0;
    reload();
    EXPECT_EQ(grid_->numberOfRowsInSection(0), 0);
}

// With takesOffer false each filled position gets a new cell added beside the old ones.
TEST_F(GridViewTest, ACellMadeInPlaceOfTheOfferedOneJoinsTheRowBesideIt) {
    std::vector<plat::View*> before;
    for (auto& view : content(0).subviews()) before.push_back(view.get());
    delegate_->takesOffer = false;
    reload();
    auto& views = content(0).subviews();
    // Three old cells plus three new ones; the old keep their places and the new first one shows
    // "0".
    ASSERT_EQ(views.size(), 6u);
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(views[c].get(), before[c]) << c;
    EXPECT_EQ(dynamic_cast<Cell&>(*views[3]).label()->text(), "0");
}

TEST_F(GridViewTest, ATapAnywhereOnACellReachesTheDelegateOnceWithTheCellsPosition) {
    UIGridViewCell& cell = cellAt(1, 2);
    auto& label = *dynamic_cast<Cell&>(cell).label();
    // The label's centre converted to window coordinates, so the tap lands on the label inside the
    // cell.
    plat::Point onLabel = label.convertPointToView({label.bounds().midX(), label.bounds().midY()}, nullptr);
    // sendTap reports the cell as the view that took the tap, not the label.
    EXPECT_EQ(harness_.window()->sendTap(onLabel), &cell);
    EXPECT_EQ(delegate_->taps, (std::vector<std::pair<int, int>>{{1, 2}}));

    // Refilled rows keep one tap action per cell, and report where the cell is now.
    delegate_->cells = 9;
    // Two reloads refill the same rows twice; one tap still yields one entry, so refills do not
    // stack tap actions.
    reload();
    reload();
    delegate_->taps.clear();
    ASSERT_TRUE(harness_.tap(cellAt(2, 1)));
    EXPECT_EQ(delegate_->taps, (std::vector<std::pair<int, int>>{{2, 1}}));
    // The table's own row selection does nothing.
    delegate_->taps.clear();
    // A plain row selection from the table reaches no grid delegate call.
    harness_.tapRow(0, 0);
    EXPECT_TRUE(delegate_->taps.empty());
}

TEST_F(GridViewTest, CellsTakeTheirLookFromTheirInterfaceFilesAndNoPartOfItTakesTouches) {
    auto cell = std::make_shared<Cell>(plat::Rect{0, 0, 45, 40});
    auto area = std::make_shared<AreaCell>(plat::Rect{0, 0, 106, 40});
    for (UIGridViewCell* c :
         {static_cast<UIGridViewCell*>(cell.get()), static_cast<UIGridViewCell*>(area.get())}) {
        ASSERT_TRUE(c->view());
        // The file's root view fills the cell and lets touches pass through to the cell.
        EXPECT_EQ(c->view()->frame(), c->frame());
        EXPECT_EQ(c->view()->superview(), c);
        EXPECT_FALSE(c->view()->isUserInteractionEnabled());
        EXPECT_FALSE(c->view()->isExclusiveTouch());
    }
    ASSERT_TRUE(cell->label() && cell->thumbnail());
    ASSERT_TRUE(area->label() && area->thumbnail());
    const plat::Layer& frame = area->thumbnail()->layer();
    EXPECT_EQ(frame.cornerRadius(), 4);
    EXPECT_TRUE(frame.masksToBounds());
    EXPECT_EQ(frame.borderColor(), plat::Color::lightGray());
    EXPECT_EQ(frame.borderWidth(), 1);
}

// A grid cell relies on its file: missing, or refused for an outlet taken out of it, the cell is never
// made, and the error names the file.
TEST_F(GridViewTest, ACellWithoutAUsableFileIsAnErrorNamingTheFile) {
    // A nib folder with no Cell.json and an AreaCell.json that lacks the label outlet.
    const auto dir = harness_.tempDir() / "nibs";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "AreaCell.json")
        << R"({"root": {"outlet": "view", "subviews": [{"class": "ImageView", "outlet": "thumbnail"}]}})";
    plat::Nib::setDirectory(dir);
    struct Case {
        std::function<void()> make;
        std::string error;
    } cases[] = {
        {[] {
             std::make_shared<Cell>(plat::Rect{0, 0, 45, 40});
         },
         (dir / "Cell.json").string() + " is missing"},
        {[] {
             std::make_shared<AreaCell>(plat::Rect{0, 0, 106, 40});
         },
         (dir / "AreaCell.json").string() + ": outlet \"label\" is not connected"},
    };
    for (const auto& c : cases) {
        // Starts as "no error" so a constructor that does not throw shows up as a mismatch.
        std::string error = "no error";
        try {
            c.make();
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
    // Resets the nib folder for the tests that follow.
    plat::Nib::setDirectory({});
}

}  // namespace
