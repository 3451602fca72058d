/*
 * Keeps items_ as a copy of the whole waybill history and redraws the table from it. A searched
 * number must be twelve digits; it is recorded, the list is re-read only when the number was new,
 * and its trace is pushed on this screen's stack. A scan goes through WaybillScan with the box
 * handed over, and the result's recorded flag decides the re-read. A tapped row pushes the trace
 * for the number read back from its label, and clearing empties the table before re-reading it.
 */
#include "parcel/FindBillViewController.h"

#include "parcel/AreaText.h"
#include "parcel/BillDetailViewController.h"
#include "parcel/BillHistory.h"
#include "parcel/WaybillScan.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(FindBillViewController)

namespace {
// Every row's label starts with this prefix; row taps strip it to get the number back.
constexpr char kNumberPrefix[] = "单号:";
}  // namespace

FindBillViewController::FindBillViewController() {
    bindOutlet("billcodeText", billcodeText_);
    bindOutlet("tableView", tableView_);
    bindAction("search:", [this](plat::Control& sender) { search(sender); });
    bindAction("btclk:", [this](plat::Control& sender) { btclk(sender); });
    bindAction("btClear:", [this](plat::Control& sender) { btClear(sender); });
}

void FindBillViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "我要查件", [this] { back(); });
    billcodeText_->setPlaceholderColor(plat::Color::white());
    findAllBillcode();
}

void FindBillViewController::findAllBillcode() {
    // A failed read shows an empty list.
    items_ = BillHistory::all();
    tableView_->reloadData();
}

void FindBillViewController::clear() {
    // A failed clear is not reported: the list shows whatever the table still holds.
    (void)BillHistory::clear();
    // items_ is not touched here, so the list still shows the old rows until findAllBillcode
    // re-reads them.
    tableView_->reloadData();
}

void FindBillViewController::search(plat::Control&) {
    std::string number = billcodeText_->text();
    if (!BillHistory::isMailNO(number)) {
        showAlert("请输入12位单号!");
        return;
    }
    // record returns false for a number already held, and then the list is left as it is.
    if (BillHistory::record(number)) findAllBillcode();
    pushTrace(number);
}

void FindBillViewController::btclk(plat::Control&) { WaybillScan::present(*this, this); }

void FindBillViewController::didFinishPickingMediaWithInfo(plat::BarcodeReaderController& reader,
                                                           const plat::ReaderInfo& info) {
    auto scanned = WaybillScan::take(reader, info, billcodeText_.get());
    // No number from the scan: nothing is re-read or opened.
    if (!scanned) return;
    if (scanned->recorded) findAllBillcode();
    pushTrace(scanned->number);
}

void FindBillViewController::btClear(plat::Control&) {
    // The re-read after clear is what empties items_ and so the shown list.
    clear();
    findAllBillcode();
}

void FindBillViewController::pushTrace(const std::string& number) {
    auto trace = std::make_shared<BillDetailViewController>();
    trace->setBillcode(number);
    if (auto* stack = navigationController()) stack->pushViewController(trace, true);
}

// Only dismisses: the home tab presents this screen as the root of its own stack.
void FindBillViewController::back() { dismissViewControllerAnimated(true); }

long FindBillViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::shared_ptr<plat::TableViewCell> FindBillViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<SimpleTableViewCell>(tableView);
    // A plain cell stands in when the dequeue gives no SimpleTableViewCell.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const BillHistory::Entry& entry = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->name()->setText(kNumberPrefix + entry.billcode);
    cell->time()->setText(entry.datetime);
    return cell;
}

std::optional<plat::IndexPath> FindBillViewController::willSelectRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    // The number is read back from the row as shown.
    auto cell = std::dynamic_pointer_cast<SimpleTableViewCell>(tableView.cellForRowAtIndexPath(indexPath));
    // No cell of the class only past the last row.
    std::string shown = cell ? cell->name()->text() : "";
    // The trace is pushed for every tapped row, the first one included; the first row is then kept
    // from being selected.
    pushTrace(AreaText::withoutEvery(shown, kNumberPrefix));
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void FindBillViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                     const plat::IndexPath& indexPath) {
    // Deselected at once so no row stays highlighted after the push.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
