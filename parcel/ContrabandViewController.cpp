/*
 * Builds a fixed table of fifteen texts at load, a heading followed by fourteen numbered entries,
 * each stored as a one-key map under "Title". The cell callback draws each entry as grey bold text
 * of up to five lines, the heading at 15 points and the rest at 13, and row heights give two long
 * entries more room. The heading cannot be selected, and any other row is deselected as soon as it
 * is tapped, so the list only reads.
 */
#include "parcel/ContrabandViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"

PLAT_REGISTER_CLASS(ContrabandViewController)

namespace {
// The two long entries need more room than the rest.
constexpr long kTallRow = 3;
// Rows count the heading as 0, so these are the entries numbered (3) and (11).
constexpr long kTallestRow = 11;
}  // namespace

ContrabandViewController::ContrabandViewController() { bindOutlet("tableView", tableView_); }

void ContrabandViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "禁运品", [this] { back(); });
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
    // Emptied first so a second load does not append the texts twice.
    items_.clear();
    for (const char* title : titles) items_.push_back({{"Title", title}});
}

void ContrabandViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
    // Both steps run: popping closes a pushed screen, dismissing closes one presented on its own
    // stack.
    dismissViewControllerAnimated(true);
}

long ContrabandViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::optional<double> ContrabandViewController::heightForRowAtIndexPath(plat::TableView&,
                                                                        const plat::IndexPath& indexPath) {
    if (indexPath.row == kTallRow) return 60;
    if (indexPath.row == kTallestRow) return 70;
    return 50;
}

std::shared_ptr<plat::TableViewCell> ContrabandViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    // Set on every cell request; the table shows no separators.
    tableView.setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
    plat::Label& label = cell->textLabel();
    // at throws for a row past the list instead of reading out of range.
    label.setText(items_.at(static_cast<std::size_t>(indexPath.row)).at("Title"));
    label.setTextColor(plat::Color::gray());
    label.setNumberOfLines(5);
    label.setFont(plat::Font::boldSystemFontOfSize(indexPath.row == 0 ? 15 : 13));
    return cell;
}

std::optional<plat::IndexPath> ContrabandViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    // The heading row returns no index path, so it never becomes selected.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void ContrabandViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                       const plat::IndexPath& indexPath) {
    // Deselected at once so no row stays highlighted.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
