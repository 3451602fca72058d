/*
 * Shows one order as a four-row table above a five-picture progress strip. The constructor binds
 * the table and the five pictures by outlet name. viewDidLoad builds items_ from the four text
 * fields and then calls showProgress, which looks up status_ in kProgress and sets each bound
 * picture from the matching entry. The table callbacks read only items_, so fields set after the
 * view has loaded do not show.
 */
#include "parcel/OrderDetailViewController.h"

#include <array>

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(OrderDetailViewController)

namespace {
// Prefix of every progress picture: "order_sign_1" is loaded as
// "Bund.bundle/images/order_sign_1.png".
constexpr char kImages[] = "Bund.bundle/images/";

// The five pictures, from the first step to the last, for one status word.
struct Progress {
    const char* status;
    std::array<const char*, 5> images;
};

// Searched from the top and the first equal status wins. A status that no entry holds leaves the
// pictures as the layout loaded them.
constexpr Progress kProgress[] = {
    {"已接单", {"order_receive_1", "textview_line", "order_delivery_2", "textview_line", "order_sign_2"}},
    // An order whose status the server has not filled in yet has just been accepted.
    {"", {"order_receive_1", "textview_line", "order_delivery_2", "textview_line", "order_sign_2"}},
    {"配送中", {"order_receive_1", "blue", "order_delivery_1", "textview_line", "order_sign_2"}},
    {"已签收", {"order_receive_1", "blue", "order_delivery_1", "blue", "order_sign_1"}},
};

// An unset value leaves out "Value", and cellForRowAtIndexPath then shows "". A set but empty
// value shows the same.
OrderDetailViewController::Item row(const char* title, const std::optional<std::string>& value) {
    OrderDetailViewController::Item item{{"Title", title}};
    if (value) item["Value"] = *value;
    return item;
}
}  // namespace

OrderDetailViewController::OrderDetailViewController() {
    bindOutlet("tableView", tableView_);
    bindOutlet("receive", receive_);
    bindOutlet("line1", line1_);
    bindOutlet("delivery", delivery_);
    bindOutlet("line2", line2_);
    bindOutlet("sign", sign_);
}

void OrderDetailViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "订单详情", [this] { back(); });
    // Built once per load, and the order fixes the row indexes: row 0 is the order number, which
    // willSelectRowAtIndexPath refuses.
    items_ = {
        row("订单号:", orderno_),
        row("寄件人:", linkMan_),
        row("联系方式:", tel_),
        row("寄件人地址:", address_),
    };
    showProgress();
}

void OrderDetailViewController::showProgress() {
    // Unset differs from "": an unset status changes nothing, while "" matches its own entry.
    if (!status_) return;
    for (const Progress& progress : kProgress) {
        if (*status_ != progress.status) continue;
        // Same order as Progress::images, so index i pairs each view with its picture.
        const std::array<plat::ImageView*, 5> views{receive_.get(), line1_.get(), delivery_.get(),
                                                    line2_.get(), sign_.get()};
        for (std::size_t i = 0; i < views.size(); ++i) {
            // An outlet that is not bound is skipped, and the others are still set.
            if (views[i])
                views[i]->setImage(
                    plat::Image::imageNamed(std::string(kImages) + progress.images[i] + ".png"));
        }
        // Only the first matching entry is applied.
        return;
    }
}

void OrderDetailViewController::back() {
    // Outside a navigation stack, back does nothing.
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
}

std::shared_ptr<plat::TableViewCell> OrderDetailViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<SiteDetailTableViewCell>(tableView);
    // When no SiteDetailTableViewCell can be dequeued, a plain empty cell is returned so the table
    // still gets one.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    // Throws out of range for a row past items_; numberOfRowsInSection reports items_.size(),
    // which keeps rows within it.
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->title()->setTextColor(plat::Color::black());
    auto value = item.find("Value");
    cell->fill(item.at("Title"), value == item.end() ? std::string() : value->second);
    return cell;
}

std::optional<plat::IndexPath> OrderDetailViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    // Returning no index path keeps the order-number row from being selected at all.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void OrderDetailViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                        const plat::IndexPath& indexPath) {
    // Deselected at once without animation, so tapping a row leaves no highlight.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
