// The area picker over a fresh copy of the shipped seed: the lists of each level, the text handed back
// with the opener's tag, the two tabs starting over, and leaving by the back button.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/headless/Harness.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "shell/AreaCell.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/ConViewController.h"
#include "shell/Navbar.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;
using Rows = std::vector<std::vector<std::string>>;

// A screen that opens the picker and keeps what it is handed.
class Opener : public plat::ViewController, public PassValueDelegate {
  public:
    Opener() : plat::ViewController(std::string()) {}
    // Every passValue call, in order; the same opener serves all pickers of a test, so looping
    // tests clear it before each case.
    std::vector<std::string> values;
    void passValue(const std::string& value) override { values.push_back(value); }
};

// Fixture that builds one opener at the bottom of a navigation stack with a Navbar bar, presented
// over a ConViewController shown in the harness; each test pushes pickers onto that stack and
// reads back what the opener was handed.
class AreaPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tab is shown in the harness before it presents the stack, and the stack is given the
        // opener before it is presented, so the opener is the bottom screen that stackClasses
        // later expects to remain.
        auto tab = std::make_shared<ConViewController>(std::string());
        harness_.show(tab);
        stack_ = plat::NavigationController::withNavigationBarClass<Navbar>();
        stack_->setViewControllers({opener_});
        tab->presentViewController(stack_, true);
    }

    // Builds a fresh picker whose delegate is the fixture's opener, which the fixture keeps alive,
    // and pushes it animated. The type is set only when a tag is given, so the default case leaves
    // the picker's own empty type. The layout afterwards makes the grid rows exist before the
    // caller reads or taps them.
    std::shared_ptr<ChooseAreaViewController> open(const std::string& type = {}) {
        auto picker = std::make_shared<ChooseAreaViewController>();
        picker->setDelegate(opener_.get());
        if (!type.empty()) picker->setType(type);
        stack_->pushViewController(picker, true);
        harness_.layout();
        return picker;
    }

    // The names the grid shows, row by row; a column showing nothing (hidden or never filled) is "-".
    Rows shown(ChooseAreaViewController& picker) {
        harness_.layout();
        Rows rows;
        UIGridView& grid = *picker.gv();
        // The row count is asked of the grid, so it follows whatever list the picker holds at its
        // current level.
        for (long r = 0; r < grid.numberOfRowsInSection(0); ++r) {
            std::vector<std::string> names;
            for (auto& view : grid.cellForRowAtIndexPath({0, r})->contentView().subviews()) {
                // A reference dynamic_cast throws std::bad_cast if any grid cell is not an
                // AreaCell, which fails the test rather than skipping the view.
                auto& cell = dynamic_cast<AreaCell&>(*view);
                names.push_back(cell.isHidden() ? "-" : cell.label()->text());
            }
            // Pads a short last row to three names, e.g. the 31st province alone in row 10 becomes
            // {name, "-", "-"}, so rows compare against fixed triples.
            names.resize(3, "-");
            rows.push_back(names);
        }
        return rows;
    }

    // A user's tap on the grid cell at (row, column).
    bool tapCell(ChooseAreaViewController& picker, long row, std::size_t column) {
        // Lays out first so the row views exist; a missing row or column returns false instead of
        // dereferencing, so callers wrap taps in ASSERT_TRUE.
        harness_.layout();
        auto rowView = picker.gv()->cellForRowAtIndexPath({0, row});
        if (!rowView || rowView->contentView().subviews().size() <= column) return false;
        return harness_.tap(*rowView->contentView().subviews()[column]);
    }

    // Steps to Guangdong (entry 18 of the mainland list: row 6, column 0).
    bool tapGuangdong(ChooseAreaViewController& picker) { return tapCell(picker, 6, 0); }

    // Class names of the stack from bottom to top; {"Opener"} alone means the picker has been
    // popped.
    std::vector<std::string> stackClasses() const {
        std::vector<std::string> names;
        for (auto& screen : stack_->viewControllers()) names.push_back(screen->className());
        return names;
    }

    // Declared first, so the harness is built before the opener and stack and destroyed after
    // them.
    Harness harness_{shelltest::harnessOptions()};
    std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
    std::shared_ptr<plat::NavigationController> stack_;
};

TEST_F(AreaPickerTest, OpensOnTheMainlandProvincesInThreeColumns) {
    auto picker = open();
    ASSERT_TRUE(picker->gv());
    EXPECT_EQ(picker->navigationItem().titleView()->displayedText(), "选择地区");
    EXPECT_EQ(stack_->navigationBar().barStyle(), plat::BarStyle::Default);
    // The picker starts at the province level without any tab being tapped.
    EXPECT_EQ(picker->ilay(), ChooseAreaViewController::kMainlandProvinces);
    EXPECT_EQ(picker->type(), "");

    Rows rows = shown(*picker);
    // 31 provinces over 3 columns: 31 / 3 is 10 with 1 left over, so 11 rows.
    ASSERT_EQ(rows.size(), 11u);  // 31 provinces
    EXPECT_EQ(rows[0], (std::vector<std::string>{"北京", "天津", "河北"}));
    // Row 6 starts at entry 6 * 3 = 18, which is what tapGuangdong relies on.
    EXPECT_EQ(rows[6], (std::vector<std::string>{"广东", "广西", "海南"}));
    EXPECT_EQ(rows[10], (std::vector<std::string>{"新疆", "-", "-"}));
    for (const auto& row : rows)
        for (const auto& name : row) EXPECT_NE(name, "香港");

    // The second cell of the first row shows where the columns fall on a 320-wide screen: each
    // column is a third of it.
    const plat::Rect second =
        picker->gv()->cellForRowAtIndexPath({0, 0})->contentView().subviews()[1]->frame();
    EXPECT_DOUBLE_EQ(second.x(), 320.0 / 3);
    EXPECT_DOUBLE_EQ(second.width(), 320.0 / 3);
    EXPECT_EQ(second.height(), 40);
    EXPECT_EQ(picker->gv()->uiGridViewDelegate(), picker.get());
    EXPECT_EQ(picker->gv()->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
}

TEST_F(AreaPickerTest, ACountyTapHandsBackProvinceCityAndCountyWithTheTagAndCloses) {
    struct {
        std::string tag;
        std::string expected;
    } cases[] = {
        {"", "广东省 佛山市 南海区"},
        {"A", "广东省 佛山市 南海区A"},
        {"B", "广东省 佛山市 南海区B"},
    };
    for (const auto& c : cases) {
        // The opener outlives each iteration, so its values are cleared to check only this case's
        // pass.
        opener_->values.clear();
        auto picker = open(c.tag);
        ASSERT_TRUE(tapGuangdong(*picker));
        EXPECT_EQ(picker->ilay(), ChooseAreaViewController::kCities);
        Rows cities = shown(*picker);
        // 21 cities over 3 columns gives exactly 7 rows.
        ASSERT_EQ(cities.size(), 7u);  // 21 cities
        EXPECT_EQ(cities[1], (std::vector<std::string>{"珠海", "汕头", "佛山"}));

        ASSERT_TRUE(tapCell(*picker, 1, 2));  // entry 5
        EXPECT_EQ(picker->citstr(), "佛山市");
        EXPECT_EQ(shown(*picker), (Rows{{"禅城区", "南海区", "顺德区"}, {"三水区", "高明区", "-"}}));
        // Choosing a city passes nothing yet; only a county tap hands the text back.
        EXPECT_TRUE(opener_->values.empty());

        // Nanhai sits at row 0, column 1 of Foshan's county list.
        ASSERT_TRUE(tapCell(*picker, 0, 1));
        // Advances the harness by zero time so work queued for right away, such as closing the
        // picker, runs before the checks.
        harness_.advance(0);
        // The text joins province, city and county with single spaces and appends the tag with no
        // separator; an empty tag adds nothing.
        EXPECT_EQ(opener_->values, std::vector<std::string>{c.expected}) << "tag " << c.tag;
        EXPECT_EQ(stackClasses(), std::vector<std::string>{"Opener"});
    }
}

TEST_F(AreaPickerTest, TheRegionsTabListsHongKongMacaoAndTaiwanAndTheirCities) {
    auto picker = open();
    // Triggers the gatClick: action as if its tab were tapped.
    ASSERT_TRUE(harness_.tapAction("gatClick:"));
    EXPECT_EQ(picker->ilay(), ChooseAreaViewController::kRegions);
    EXPECT_EQ(shown(*picker), (Rows{{"香港", "澳门", "台湾"}}));
    // The tab images swap: the gatClick: tab takes the blue image and the daluClick: tab the line
    // image.
    EXPECT_EQ(picker->daluBC()->image()->name(), "Bund.bundle/images/textview_line.png");
    EXPECT_EQ(picker->gatBC()->image()->name(), "Bund.bundle/images/blue.png");

    ASSERT_TRUE(tapCell(*picker, 0, 1));
    // The chosen region's full name is logged under the _prostr prefix.
    EXPECT_TRUE(harness_.logContains("_prostr澳门特别行政区"));
    EXPECT_EQ(shown(*picker), (Rows{{"澳门半岛", "澳门外岛", "-"}}));
    // The first tap picks the first city of Macao and the second the first county of that list.
    ASSERT_TRUE(tapCell(*picker, 0, 0));
    ASSERT_TRUE(tapCell(*picker, 0, 0));
    harness_.advance(0);
    ASSERT_EQ(opener_->values.size(), 1u);
    // rfind with position 0 checks only the prefix, so the county name itself is left open.
    EXPECT_EQ(opener_->values[0].rfind("澳门特别行政区 澳门半岛 ", 0), 0u) << opener_->values[0];
}

TEST_F(AreaPickerTest, EitherTabStartsOverAndForgetsTheNamesChosenSoFar) {
    auto picker = open("A");
    ASSERT_TRUE(tapGuangdong(*picker));
    ASSERT_TRUE(tapCell(*picker, 0, 2));  // Shenzhen
    EXPECT_EQ(picker->prostr(), "广东省");
    EXPECT_EQ(picker->citstr(), "深圳市");

    ASSERT_TRUE(harness_.tapAction("gatClick:"));
    EXPECT_EQ(picker->ilay(), ChooseAreaViewController::kRegions);
    // Switching tab clears the province and city already chosen.
    EXPECT_EQ(picker->prostr(), "");
    EXPECT_EQ(picker->citstr(), "");
    EXPECT_EQ(shown(*picker).size(), 1u);

    ASSERT_TRUE(harness_.tapAction("daluClick:"));
    EXPECT_EQ(picker->ilay(), ChooseAreaViewController::kMainlandProvinces);
    EXPECT_EQ(picker->daluBC()->image()->name(), "Bund.bundle/images/blue.png");
    EXPECT_EQ(picker->gatBC()->image()->name(), "Bund.bundle/images/textview_line.png");
    EXPECT_EQ(shown(*picker).size(), 11u);

    // Three taps at the first cell go province, city, county, and the tag "A" from open still ends
    // the text.
    ASSERT_TRUE(tapCell(*picker, 0, 0));  // Beijing
    ASSERT_TRUE(tapCell(*picker, 0, 0));
    ASSERT_TRUE(tapCell(*picker, 0, 0));
    harness_.advance(0);
    EXPECT_EQ(opener_->values, std::vector<std::string>{"北京市 北京市 东城区A"});
}

TEST_F(AreaPickerTest, TheBackButtonClosesThePickerAtAnyLevelAndPassesNothing) {
    // Zero, one and two taps leave the picker at the province, city and county levels before going
    // back.
    for (int taps = 0; taps <= 2; ++taps) {
        auto picker = open("B");
        if (taps >= 1) {
            ASSERT_TRUE(tapGuangdong(*picker));
        }
        if (taps >= 2) {
            ASSERT_TRUE(tapCell(*picker, 0, 0));
        }
        ASSERT_TRUE(harness_.tapLeftBarButton());
        harness_.advance(0);
        EXPECT_EQ(stackClasses(), std::vector<std::string>{"Opener"}) << taps << " taps";
    }
    // Checked once after all three rounds: no round passed anything back.
    EXPECT_TRUE(opener_->values.empty());
}

TEST_F(AreaPickerTest, WithoutADatabaseTheGridIsEmptyAndOnlyTheTabsAndBackLeadOn) {
    // No copy in the documents folder and no seed to copy it from; the interface files stay found.
    struct NibFolder {
        // Pins the nib folder to the current resources before they are moved, so the interface
        // files still load; the destructor resets it to the empty path for later tests.
        NibFolder() { plat::Nib::setDirectory(plat::Paths::resources() / "Bund.bundle/nibs"); }
        ~NibFolder() { plat::Nib::setDirectory(""); }
    } nibFolder;
    // Resources now point at a folder that does not exist under the temporary directory, so the
    // picker has no seed to copy.
    plat::Paths::setResources(harness_.tempDir() / "no-resources");
    auto picker = open();
    // No database means an empty area list and no grid rows at any level.
    EXPECT_TRUE(picker->arealist().empty());
    EXPECT_TRUE(shown(*picker).empty());
    ASSERT_TRUE(harness_.tapAction("gatClick:"));
    EXPECT_TRUE(shown(*picker).empty());
    ASSERT_TRUE(harness_.tapLeftBarButton());
    harness_.advance(0);
    EXPECT_EQ(stackClasses(), std::vector<std::string>{"Opener"});
    EXPECT_TRUE(opener_->values.empty());
}

}  // namespace
