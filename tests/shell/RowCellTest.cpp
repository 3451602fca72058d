// The shared row cells come from their interface files with both outlets connected, the way the
// screens get them: one typed dequeue that registers the file named after the class.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/testing/Harness.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/TableCell.h"
#include "shell/ToolsTableViewCell.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::uitest::Harness;

TEST(RowCellTest, EachCellComesFromItsInterfaceFileWithBothOutlets) {
    Harness harness(shelltest::harnessOptions());
    std::vector<std::string> logged;
    plat::TableView table(plat::Rect(0, 0, 320, 400), plat::TableViewStyle::Plain);

    auto simple = TableCell::dequeue<SimpleTableViewCell>(table);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->reuseIdentifier(), "SimpleTableViewCell");
    ASSERT_NE(simple->name(), nullptr);
    ASSERT_NE(simple->time(), nullptr);
    EXPECT_NE(simple->name(), simple->time());
    EXPECT_TRUE(simple->name()->isDescendantOfView(&simple->contentView()));

    auto detail = TableCell::dequeue<SiteDetailTableViewCell>(table);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->reuseIdentifier(), "SiteDetailTableViewCell");
    ASSERT_NE(detail->title(), nullptr);
    ASSERT_NE(detail->value(), nullptr);

    auto tools = TableCell::dequeue<ToolsTableViewCell>(table);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->reuseIdentifier(), "ToolsTableViewCell");
    ASSERT_NE(tools->name(), nullptr);
    ASSERT_NE(tools->imageName(), nullptr);

    // Nothing in the files was refused by the loader.
    EXPECT_FALSE(harness.logContains(".json"));
}

}  // namespace
