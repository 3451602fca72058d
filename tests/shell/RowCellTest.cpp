// The shared row cells come from their interface files with both outlets connected, the way the
// screens get them: register the file for the class name, then dequeue.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/headless/Harness.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/ToolsTableViewCell.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;

template <class Cell>
std::shared_ptr<Cell> dequeue(plat::TableView& table, const std::string& name) {
    table.registerNib(plat::Nib::nibWithNibName(name), name);
    return std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(name));
}

TEST(RowCellTest, EachCellComesFromItsInterfaceFileWithBothOutlets) {
    Harness harness(shelltest::harnessOptions());
    std::vector<std::string> logged;
    plat::TableView table(plat::Rect(0, 0, 320, 400), plat::TableViewStyle::Plain);

    auto simple = dequeue<SimpleTableViewCell>(table, "SimpleTableViewCell");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->reuseIdentifier(), "SimpleTableViewCell");
    ASSERT_NE(simple->name(), nullptr);
    ASSERT_NE(simple->time(), nullptr);
    EXPECT_NE(simple->name(), simple->time());
    EXPECT_TRUE(simple->name()->isDescendantOfView(&simple->contentView()));

    auto detail = dequeue<SiteDetailTableViewCell>(table, "SiteDetailTableViewCell");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->reuseIdentifier(), "SiteDetailTableViewCell");
    ASSERT_NE(detail->title(), nullptr);
    ASSERT_NE(detail->value(), nullptr);

    auto tools = dequeue<ToolsTableViewCell>(table, "ToolsTableViewCell");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->reuseIdentifier(), "ToolsTableViewCell");
    ASSERT_NE(tools->name(), nullptr);
    ASSERT_NE(tools->imageName(), nullptr);

    // Nothing in the files was refused by the loader.
    EXPECT_FALSE(harness.logContains(".json"));
}

}  // namespace
