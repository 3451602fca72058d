// The tools menu opened from the home tab and the contraband list it pushes.

#include <gtest/gtest.h>

#include "parcel/ContrabandViewController.h"
#include "parcel/ToolsViewController.h"
#include "platform/ui/Label.h"
#include "shell/Navbar.h"
#include "shell/ToolsTableViewCell.h"
#include "tests/support/AppTestKit.h"

namespace {

using apptest::AppSession;

// Taps section 3, row 0 of the home table and checks that the tools menu is on top by its title.
bool openTools(AppSession& app) { return app->tapRow(3, 0, "tableView") && app.topTitle() == "工具"; }

// Each row is checked for its name, image and 60-point height before tapping.
TEST(Tools, ListsItsThreeFeaturesAndPushesEachOntoItsOwnStack) {
    AppSession app;
    ASSERT_TRUE(openTools(app));
    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    struct Row {
        const char* name;
        const char* image;
        const char* opens;
    } rows[] = {
        {"禁运品", "Bund.bundle/images/tools_contraband.png", "禁运品"},
        {"服务网点", "Bund.bundle/images/tools_network.png", "服务网点"},
        {"时效查询", "Bund.bundle/images/tools_aging.png", "时效查询"},
    };
    for (long r = 0; r < 3; ++r) {
        auto cell = std::dynamic_pointer_cast<ToolsTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->name()->text(), rows[r].name);
        ASSERT_TRUE(cell->imageName()->image());
        EXPECT_EQ(cell->imageName()->image()->name(), rows[r].image);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 60);
    }
    // Each feature pushes onto the tools stack itself, making two screens. Popping it returns to
    // the menu with no row left selected.
    for (long r = 0; r < 3; ++r) {
        plat::NavigationController* stack = app.topStack();
        ASSERT_TRUE(app->tapRow(0, r, "tableView"));
        EXPECT_EQ(app.topStack(), stack) << r;
        EXPECT_EQ(stack->viewControllers().size(), 2u) << r;
        EXPECT_EQ(app.topTitle(), rows[r].opens);
        stack->popViewControllerAnimated(false);
        EXPECT_FALSE(app->findTable("tableView")->indexPathForSelectedRow().has_value()) << r;
    }
    // Back on the menu dismisses the whole presented stack.
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

// A fresh session for each row, because back on any pushed feature closes the whole stack, not
// just the feature. Only one screen class is left afterwards.
TEST(Tools, BackOnEveryPushedFeatureClosesTheWholeStack) {
    for (long r = 0; r < 3; ++r) {
        AppSession app;
        ASSERT_TRUE(openTools(app));
        ASSERT_TRUE(app->tapRow(0, r, "tableView"));
        ASSERT_TRUE(app->tapLeftBarButton());
        EXPECT_EQ(app.topStack(), nullptr) << r;
        EXPECT_EQ(app->screenClasses().size(), 1u) << r;
    }
}

TEST(Contraband, FifteenFixedRowsWithTheirHeightsAndLook) {
    AppSession app;
    ASSERT_TRUE(openTools(app));
    ASSERT_TRUE(app->tapRow(0, 0, "tableView"));
    ASSERT_EQ(app.topTitle(), "禁运品");
    plat::TableView* table = app->findTable("tableView");
    ASSERT_NE(table, nullptr);
    // The fifteen rows are a heading followed by items numbered 1 to 14.
    const char* titles[] = {
        "禁寄物品是指国家法律、法规禁止寄递的物品，主要包括：",
        "(1)各类武器、弹药，如枪支、弹药、炮弹、手榴弹、地雷、炸弹等。",
        "(2)各类以爆炸性物品，如雷管、炸药、鞭炮等。",
        "(3)各类易燃烧性物品、包括液体、气体和固体，如汽油 "
        "、煤油、桐油、酒精、生漆、柴油、气雾剂、气体打火机、瓦斯气瓶、硫、硫磺、火柴等。",
        "(4)各类易腐蚀性物品，如火硫酸、盐酸、有机溶剂、农药、双氧水、危险化学品等。",
        "(5)各类放射性元素及容器，如铀、钴、锡、钚等。",
        "(6)各类烈性元素及容器，如铊、氯化物、砒霜等。",
        "(7)各类麻醉药物，如鸦片(包括罂粟壳、花、苞、叶)、吗啡、可卡因、海洛因、大麻、麻黄素及其它制品等。",
        "(8)各类化制品和传染性物品，如炭疽、危险性病菌、医药用废物等。",
        "(9)各类危害国家安全和社会政治稳定以及淫秽的出版物、宣传品、印刷品等。",
        "(10)各种妨害公共卫生的物品，如尸骨、动物器官、肢体、未经硝制的兽皮、未经药制的兽骨等。",
        "(11)"
        "国家法律、法规、行政规章明令禁止流通、寄递或进出境的物品，如国家秘密文件和资料、国家货币及伪造的货币"
        "和有价证券、仿真武器、管制刀具、珍贵文物、病危野生动物及其制品等。",
        "(12)包装不妥，可能危害人身安全、污染或者损毁其他寄递件、设备的物品等。",
        "(13)各寄达过(地区)禁止寄递进口的物品等。",
        "(14)其他禁止寄递的物品。",
    };
    // Row 3 is 60 and row 11 is 70, the two longest texts; every other row is 50.
    const double heights[] = {50, 50, 50, 60, 50, 50, 50, 50, 50, 50, 50, 70, 50, 50, 50};
    ASSERT_EQ(table->numberOfRowsInSection(0), 15);
    EXPECT_EQ(table->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    for (long r = 0; r < 15; ++r) {
        auto cell = table->cellForRowAtIndexPath({0, r});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "SimpleTableIndentifier");
        plat::Label& label = cell->textLabel();
        EXPECT_EQ(label.text(), titles[r]) << r;
        EXPECT_EQ(label.textColor(), plat::Color::gray());
        EXPECT_EQ(label.numberOfLines(), 5);
        // The heading row uses a bold font at 15, and the numbered items use 13.
        EXPECT_EQ(label.font(), plat::Font::boldSystemFontOfSize(r == 0 ? 15 : 13)) << r;
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), heights[r]) << r;
    }
    // No row has an action and none stays selected.
    for (long r : {0L, 1L, 11L, 14L}) {
        ASSERT_TRUE(app->tapRow(0, r, "tableView"));
        EXPECT_FALSE(table->indexPathForSelectedRow().has_value()) << r;
        EXPECT_EQ(app.topTitle(), "禁运品");
    }
    EXPECT_TRUE(app->alerts().empty());
}

// The list is presented directly from the first tab without the tools menu. Back still closes the
// stack because the list is its root.
TEST(Contraband, OpenedOnItsOwnStackBackClosesIt) {
    AppSession app;
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    stack->setViewControllers({std::make_shared<ContrabandViewController>()});
    app.tabScreen(0)->presentViewController(stack, true);
    EXPECT_EQ(app.topTitle(), "禁运品");
    EXPECT_EQ(app->findTable("tableView")->numberOfRowsInSection(0), 15);
    ASSERT_TRUE(app->tapLeftBarButton());
    EXPECT_EQ(app.topStack(), nullptr);
}

}  // namespace
