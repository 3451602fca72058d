/*
 * Shows one service site as a fixed six-row table of title and value pairs. The constructor binds
 * the table outlet. viewDidLoad builds the rows from the name and telephone stored before the view
 * loaded, and the data-source methods read those rows back by row index. The delegate methods keep
 * the first row from being selected and clear any other selection straight away. Back pops the
 * screen off its navigation stack.
 */
#include "parcel/SiteDetailViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(SiteDetailViewController)

SiteDetailViewController::SiteDetailViewController() { bindOutlet("tableView", tableView_); }

void SiteDetailViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "服务网点", [this] { back(); });
    // Only the first two rows carry data; the other four get empty values. The values are copied
    // here, so a setter called after the view has loaded changes nothing on screen.
    items_ = {
        {{"Title", "网点名称:"}, {"Value", siteName_}}, {{"Title", "联系电话:"}, {"Value", tellString_}},
        {{"Title", "派送范围:"}, {"Value", ""}},        {{"Title", "不派送范围:"}, {"Value", ""}},
        {{"Title", "特殊服务:"}, {"Value", ""}},        {{"Title", "备注:"}, {"Value", ""}},
    };
}

void SiteDetailViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}

long SiteDetailViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::shared_ptr<plat::TableViewCell> SiteDetailViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<SiteDetailTableViewCell>(tableView);
    // When no site-detail cell can be dequeued, an empty plain cell is returned so the table still
    // gets a row.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    // at() throws for a row past the six built rows rather than reading out of range.
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->fill(item.at("Title"), item.at("Value"));
    return cell;
}

std::optional<plat::IndexPath> SiteDetailViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    // Returning no path keeps the name row from being selected; the other rows pass through and
    // didSelectRowAtIndexPath clears them.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void SiteDetailViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                       const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}
