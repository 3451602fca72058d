/*
 * Runs the tools menu. viewDidLoad fills three rows of name and image path, and the data source
 * shows them in order. Choosing a row builds the matching screen and pushes it on this screen's
 * navigation stack. The row order must match the switch in willSelectRowAtIndexPath: row 0 opens
 * contraband, row 1 opens site search, and any other row opens ExpressAgingViewController.
 */
#include "parcel/ToolsViewController.h"

#include "parcel/ContrabandViewController.h"
#include "parcel/ExpressAgingViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/TableCell.h"
#include "shell/ToolsTableViewCell.h"

PLAT_REGISTER_CLASS(ToolsViewController)

ToolsViewController::ToolsViewController() { bindOutlet("tableView", tableView_); }

void ToolsViewController::viewDidLoad() {
    // The base here is plat::ViewController itself, since this class does not derive from
    // CurViewController.
    plat::ViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "工具", [this] { back(); });
    items_ = {
        {{"Name", "禁运品"}, {"ImageName", "Bund.bundle/images/tools_contraband.png"}},
        {{"Name", "服务网点"}, {"ImageName", "Bund.bundle/images/tools_network.png"}},
        {{"Name", "时效查询"}, {"ImageName", "Bund.bundle/images/tools_aging.png"}},
    };
}

// The menu leaves by dismissal rather than by popping.
void ToolsViewController::back() { dismissViewControllerAnimated(true); }

long ToolsViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::shared_ptr<plat::TableViewCell> ToolsViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<ToolsTableViewCell>(tableView);
    // When no tools cell can be dequeued, an empty plain cell is returned instead.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    // fill takes the image path first and the name second.
    cell->fill(item.at("ImageName"), item.at("Name"));
    return cell;
}

std::optional<plat::IndexPath> ToolsViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    std::shared_ptr<plat::ViewController> screen;
    switch (indexPath.row) {
        case 0:
            screen = std::make_shared<ContrabandViewController>();
            break;
        case 1:
            screen = std::make_shared<SiteSearchViewController>();
            break;
        // Row 2 lands here, and so would any later row added to items_.
        default:
            screen = std::make_shared<ExpressAgingViewController>();
            break;
    }
    // Without a navigation controller the new screen is made and then dropped.
    if (auto* stack = navigationController()) stack->pushViewController(screen, true);
    // Row 0 is left unselected after its push; other rows are selected and then cleared in
    // didSelectRowAtIndexPath.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void ToolsViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                  const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}
