/*
 * Shows the login state's four profile values as title and value rows in a table, and closes by
 * dismissal through the back button in the bar.
 */
#include "account/MyDetailViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"
#include "shell/SiteDetailTableViewCell.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(MyDetailViewController)

MyDetailViewController::MyDetailViewController() { bindOutlet("tableview", tableview_); }

void MyDetailViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    CustomBarButtonItem::setScreenChrome(*this, "我的资料", [this] { back(); });
    // Read only here, so a change made while this screen stays loaded is not shown.
    std::string customer = LoginState::read(LoginState::kCustomer);
    std::string userName = LoginState::read(LoginState::kUserName);
    std::string mobile = LoginState::read(LoginState::kMobile);
    std::string email = LoginState::read(LoginState::kEmail);
    items_ = {
        {{"Title", "用户名:"}, {"Value", customer}},
        {{"Title", "真实姓名:"}, {"Value", userName}},
        {{"Title", "手机号码:"}, {"Value", mobile}},
        {{"Title", "邮箱地址:"}, {"Value", email}},
    };
}

// Dismisses instead of popping, so the whole presented screen closes.
void MyDetailViewController::back() { dismissViewControllerAnimated(true); }

std::shared_ptr<plat::TableViewCell> MyDetailViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<SiteDetailTableViewCell>(tableView);
    // If no reusable cell of that type comes back, a plain empty cell keeps the table supplied.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->fill(item.at("Title"), item.at("Value"));
    return cell;
}

void MyDetailViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                     const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

std::optional<plat::IndexPath> MyDetailViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    // Row 0, the account id, cannot be selected; the others are selected and at once deselected in
    // didSelectRowAtIndexPath.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}
