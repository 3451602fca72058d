// The shared row cells come from their interface files with both outlets connected, the way the
// screens get them: one typed dequeue that registers the file named after the class.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "platform/ui/TableView.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/TableCell.h"
#include "shell/ToolsTableViewCell.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using plat::headless::Harness;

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
    detail->fill("网点名称", "城东营业部");
    EXPECT_EQ(detail->title()->text(), "网点名称");
    EXPECT_EQ(detail->value()->text(), "城东营业部");

    auto tools = TableCell::dequeue<ToolsTableViewCell>(table);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->reuseIdentifier(), "ToolsTableViewCell");
    ASSERT_NE(tools->name(), nullptr);
    ASSERT_NE(tools->imageName(), nullptr);
    tools->fill("Bund.bundle/images/tools_network.png", "服务网点");
    EXPECT_EQ(tools->name()->text(), "服务网点");
    ASSERT_NE(tools->imageName()->image(), nullptr);
    EXPECT_EQ(tools->imageName()->image()->name(), "Bund.bundle/images/tools_network.png");

    // Nothing in the files was refused by the loader.
    EXPECT_FALSE(harness.logContains(".json"));
}

}  // namespace
