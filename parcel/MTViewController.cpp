/*
 * Runs the home tab: four shortcut rows, a two-image banner across the top and a waybill box with
 * search and scan. A tapped shortcut or a traced number opens in a new stack with the Navbar bar
 * class, presented over this screen rather than pushed. The logged-in customer is read at load and
 * again on each appearance, and the send shortcut opens the login screen instead when none is
 * stored. Searching records the number in BillHistory before presenting its trace.
 */
#include "parcel/MTViewController.h"

#include <cmath>

#include "account/LoginViewController.h"
#include "parcel/BillDetailViewController.h"
#include "parcel/BillHistory.h"
#include "parcel/FindBillViewController.h"
#include "parcel/MTTableViewCell.h"
#include "parcel/NearbyLocationViewController.h"
#include "parcel/SentViewController.h"
#include "parcel/ToolsViewController.h"
#include "parcel/WaybillScan.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/CurViewController.h"
#include "shell/LoginState.h"
#include "shell/Navbar.h"
#include "shell/ScreenWidth.h"
#include "shell/SelfClosingAlert.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(MTViewController)

MTViewController::MTViewController() {
    bindOutlet("billcode", billcode_);
    bindOutlet("tableView", tableView_);
    bindAction("btClick:", [this](plat::Control& sender) { btClick(sender); });
    bindAction("scanClick:", [this](plat::Control& sender) { scanClick(sender); });
}

void MTViewController::viewDidLoad() {
    ConViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    if (auto* stack = navigationController()) stack->setNavigationBarHidden(true);
    // One item per section: the cell and the tap both go by the section, not the row.
    items_ = {
        {{"Title", "我要查件"},
         {"Detail", "扫条码或输入运单号查询，方便快捷"},
         {"Pic", "Bund.bundle/images/homepage_item_1.png"}},
        {{"Title", "我要寄件"},
         {"Detail", "打400电话或在网上下单，方便又省时"},
         {"Pic", "Bund.bundle/images/homepage_item_2.png"}},
        {{"Title", "附近网点"},
         {"Detail", "根据您当前的位置，显示出您附近的网点"},
         {"Pic", "Bund.bundle/images/homepage_item_3.png"}},
        {{"Title", "工具"},
         {"Detail", "派送范围 服务网点 禁运品 实效查询"},
         {"Pic", "Bund.bundle/images/homepage_item_4.png"}},
    };
    readCustomer();

    // The banner spans the screen width, cut down to whole points, and is 120 high.
    double width = std::trunc(plat::Screen::mainScreen().bounds().width());
    banner_ = std::make_shared<AdScrollView>(plat::Rect(0, 0, width, 120));
    banner_->setImageNameArray({"Bund.bundle/images/gga.png", "Bund.bundle/images/ggb.png"});
    banner_->setPageControlShowStyle(3);
    if (const auto& dots = banner_->pageControl()) {
        dots->setPageIndicatorTintColor(plat::Color::white());
        dots->setCurrentPageIndicatorTintColor(plat::Color::gray());
    }
    // Added last, it is drawn over the views loaded from the interface file.
    view()->addSubview(banner_);
}

void MTViewController::viewDidAppear(bool animated) {
    ConViewController::viewDidAppear(animated);
    // Read again on each appearance so a login finished in a presented stack counts once the user
    // is back.
    readCustomer();
}

void MTViewController::readCustomer() { customer_ = LoginState::read(LoginState::kCustomer); }

std::shared_ptr<plat::TableViewCell> MTViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<MTTableViewCell>(tableView);
    // A plain cell stands in when the dequeue gives no MTTableViewCell.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.section));
    cell->title()->setText(item.at("Title"));
    cell->detail()->setText(item.at("Detail"));
    cell->pic()->setImage(plat::Image::imageNamed(item.at("Pic")));
    return cell;
}

std::optional<plat::IndexPath> MTViewController::willSelectRowAtIndexPath(plat::TableView&,
                                                                          const plat::IndexPath& indexPath) {
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    std::shared_ptr<plat::ViewController> screen;
    switch (indexPath.section) {
        case 0:
            screen = std::make_shared<FindBillViewController>();
            break;
        case 1:
            // An empty customer means no login is stored; the alert closes itself after one second
            // while the login screen opens.
            if (customer_.empty()) {
                SelfClosingAlert::show("您还未登录系统，请登录...", 1.0);
                screen = std::make_shared<LoginViewController>();
            } else {
                screen = std::make_shared<SentViewController>();
            }
            break;
        case 2:
            screen = std::make_shared<NearbyLocationViewController>();
            break;
        // Section 3, the tools, and any section past it.
        default:
            screen = std::make_shared<ToolsViewController>();
            break;
    }
    stack->setViewControllers({screen});
    presentViewController(stack, true);
    // Returning no index path keeps the row from being selected; the chosen screen is already
    // presented.
    return std::nullopt;
}

void MTViewController::didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void MTViewController::btClick(plat::Control&) {
    std::string number = billcode_->text();
    if (!BillHistory::isMailNO(number)) {
        CurViewController::showAlert("请输入12位单号!");
        return;
    }
    // The result is not needed: the trace opens whether or not the number was new.
    BillHistory::record(number);
    presentTrace(number);
}

void MTViewController::presentTrace(const std::string& number) {
    auto trace = std::make_shared<BillDetailViewController>();
    trace->setBillcode(number);
    auto stack = plat::NavigationController::withNavigationBarClass<Navbar>();
    stack->setViewControllers({trace});
    presentViewController(stack, true);
}

bool MTViewController::textFieldShouldReturn(plat::TextField& textField) {
    // Hides the keyboard when return is pressed.
    textField.resignFirstResponder();
    return true;
}

void MTViewController::scanClick(plat::Control&) { WaybillScan::present(*this, this); }

void MTViewController::didFinishPickingMediaWithInfo(plat::BarcodeReaderController& reader,
                                                     const plat::ReaderInfo& info) {
    // A scan that yields no number does nothing; otherwise its trace opens in a new stack.
    if (auto scanned = WaybillScan::take(reader, info, billcode_.get())) presentTrace(scanned->number);
}
