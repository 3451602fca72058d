/*
 * Sends one Track request for billcode_ while the view loads. mcallback then fills items_ from the
 * reply's "data" rows in reverse order. Each cell shows an event's desc and time, and building row
 * 0 also copies them into sign_ and signTime_. Row 0 cannot be selected, and any other row is
 * deselected as soon as it is selected.
 */
#include "parcel/BillDetailViewController.h"

#include "parcel/BillDetailTableViewCell.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(BillDetailViewController)

namespace {
// This colour is given to the detail and time labels for their highlighted state.
constexpr plat::Color kHighlightedText{59 / 255.0, 142 / 255.0, 0, 1};
}  // namespace

BillDetailViewController::BillDetailViewController() {
    bindOutlet("tableView", tableView_);
    bindOutlet("sign", sign_);
    bindOutlet("signTime", signTime_);
}

void BillDetailViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    // billcode_ must be set before the view loads, because both the title and the request read it
    // here.
    CustomBarButtonItem::setScreenChrome(*this, "运单号:" + billcode_, [this] { back(); });

    trackReq_ = std::make_shared<TrackReq>();
    trackReq_->mailNo = billcode_;
    send(*trackReq_, "Track");
}

void BillDetailViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // The list is cleared first, so a later reply replaces the events instead of adding to them.
    items_.clear();
    // The reply's rows are taken in reverse order, so the reply's last row becomes row 0.
    for (const ReplyJson::Json* event : ReplyJson::rowsLastFirst(plat::Json::rows(object, "data")))
        items_.push_back(*event);
}

long BillDetailViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::shared_ptr<plat::TableViewCell> BillDetailViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<BillDetailTableViewCell>(tableView);
    tableView.setSeparatorInset({0, 35, 0, 0});
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const ReplyJson::Json& event = items_.at(static_cast<std::size_t>(indexPath.row));
    std::string desc = ReplyJson::textOrEmpty(event, "desc");
    std::string time = ReplyJson::textOrEmpty(event, "time");
    // The line above the dot is hidden on row 0, so the line starts at the first event's dot.
    cell->top()->setHidden(indexPath.row == 0);
    // The two header labels are filled only when row 0's cell is built.
    if (indexPath.row == 0) {
        sign_->setText(desc);
        signTime_->setText(time);
    }
    cell->detail()->setText(desc);
    cell->detail()->setHighlightedTextColor(kHighlightedText);
    cell->time()->setText(time);
    cell->time()->setHighlightedTextColor(kHighlightedText);
    cell->circle()->setHighlightedImage(plat::Image::imageNamed("Bund.bundle/images/bill_mark_pressed.png"));
    return cell;
}

std::optional<plat::IndexPath> BillDetailViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void BillDetailViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                       const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void BillDetailViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
    // Both a pop and a dismissal are tried, so the screen closes whether it was pushed onto a
    // stack or presented.
    dismissViewControllerAnimated(true);
}
