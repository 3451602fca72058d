/*
 * Runs the me tab: a header showing either the customer's name or a login button, a detail button
 * and six account rows. getData sets the header from the login state at loading and at each
 * appearance. It also stores the customer id that willSelectRowAtIndexPath and detailClick use to
 * choose between the login screen and the requested one. Each choice is shown through
 * presentInStack.
 */
#include "account/MyViewController.h"

#include "account/ComplainViewController.h"
#include "account/LoginViewController.h"
#include "account/MaterialViewController.h"
#include "account/MyDetailViewController.h"
#include "account/PasswordViewController.h"
#include "parcel/AddressViewController.h"
#include "parcel/MyOrderViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"
#include "shell/SelfClosingAlert.h"
#include "shell/TableCell.h"
#include "shell/ToolsTableViewCell.h"

PLAT_REGISTER_CLASS(MyViewController)

namespace {
// Row indexes follow the order of items_ in viewDidLoad.
constexpr long kOrdersRow = 0;
constexpr long kAddressRow = 1;
constexpr long kComplaintRow = 2;
constexpr long kProfileRow = 3;
constexpr long kPasswordRow = 4;
constexpr long kLogOutRow = 5;
}  // namespace

MyViewController::MyViewController() {
    bindOutlet("bt", bt_);
    bindOutlet("userName", userName_);
    bindOutlet("tableView", tableView_);
    // The interface's button actions are routed by selector name to these members.
    bindAction("btClick:", [this](plat::Control& sender) { btClick(sender); });
    bindAction("detailClick:", [this](plat::Control& sender) { detailClick(sender); });
}

void MyViewController::viewDidLoad() {
    ConViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    items_ = {
        {{"Name", "我的订单"}, {"ImageName", "Bund.bundle/images/mine_order.png"}},
        {{"Name", "寄件地址"}, {"ImageName", "Bund.bundle/images/mine_address.png"}},
        {{"Name", "我要投诉"}, {"ImageName", "Bund.bundle/images/mine_complaint.png"}},
        {{"Name", "修改资料"}, {"ImageName", "Bund.bundle/images/mnie_data.png"}},
        {{"Name", "修改密码"}, {"ImageName", "Bund.bundle/images/mine_password.png"}},
        {{"Name", "退出当前账号"}, {"ImageName", "Bund.bundle/images/more_logout.png"}},
    };
    getData();
}

void MyViewController::getData() {
    customer_ = LoginState::read(LoginState::kCustomer);
    if (customer_.empty()) {
        userName_->setHidden(true);
        bt_->setHidden(false);
        return;
    }
    userName_->setHidden(false);
    std::string name = LoginState::read(LoginState::kUserName);
    // A customer without a stored full name is shown by the account id instead.
    userName_->setText(name.empty() ? customer_ : name);
    bt_->setHidden(true);
}

void MyViewController::viewDidAppear(bool animated) {
    ConViewController::viewDidAppear(animated);
    // Repeats the read so that a login or logout done on another screen shows on return.
    getData();
}

std::shared_ptr<plat::TableViewCell> MyViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<ToolsTableViewCell>(tableView);
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->fill(item.at("ImageName"), item.at("Name"));
    return cell;
}

void MyViewController::didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

std::optional<plat::IndexPath> MyViewController::willSelectRowAtIndexPath(plat::TableView&,
                                                                          const plat::IndexPath& indexPath) {
    std::shared_ptr<plat::ViewController> screen;
    // The login check comes first, so when nobody is logged in, any row, log-out included, only
    // opens the login screen after a one-second notice.
    if (customer_.empty()) {
        SelfClosingAlert::show("您还未登录系统，请登录...", 1.0);
        screen = std::make_shared<LoginViewController>();
    } else if (indexPath.row == kAddressRow) {
        screen = std::make_shared<AddressViewController>();
    } else if (indexPath.row == kLogOutRow) {
        // The login state is cleared before the login screen opens, so customer_ keeps the old id
        // until getData runs on the next appearance.
        LoginState::clear();
        screen = std::make_shared<LoginViewController>();
    } else if (indexPath.row == kOrdersRow) {
        screen = std::make_shared<MyOrderViewController>();
    } else if (indexPath.row == kProfileRow) {
        screen = std::make_shared<MaterialViewController>();
    } else if (indexPath.row == kPasswordRow) {
        screen = std::make_shared<PasswordViewController>();
    } else if (indexPath.row == kComplaintRow) {
        screen = std::make_shared<ComplainViewController>();
    }
    // A row matching no case yields no screen and is refused selection.
    if (!screen) return std::nullopt;
    presentInStack(std::move(screen));
    // Row 0 is refused selection after presenting; other rows return the path, and
    // didSelectRowAtIndexPath clears it.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void MyViewController::btClick(plat::Control&) { presentInStack(std::make_shared<LoginViewController>()); }

void MyViewController::detailClick(plat::Control&) {
    std::shared_ptr<plat::ViewController> screen;
    // Unlike the rows, a logged-out tap here opens the login screen without the notice.
    if (customer_.empty()) {
        screen = std::make_shared<LoginViewController>();
    } else {
        screen = std::make_shared<MyDetailViewController>();
    }
    presentInStack(std::move(screen));
}
