/*
 * Shows the customer's rows from SenderAddressTable. getData runs on load and on each appearance,
 * and it sends a query only when findAll found no rows. mcallback stores the reply's rows and
 * reads the table again, so the list always shows the table and never the reply directly. Tapping
 * a row pushes an edit screen with that row, and the add button pushes a new-address screen.
 * viewDidAppear rereads the table each time the list comes back on top.
 */
#include "parcel/AddressViewController.h"

#include "parcel/AddAddressViewController.h"
#include "parcel/AddressTableViewCell.h"
#include "parcel/ModifyAddressViewController.h"
#include "parcel/SenderAddressParams.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(AddressViewController)

AddressViewController::AddressViewController() {
    bindOutlet("tableView", tableView_);
    bindAction("add:", [this](plat::Control& sender) { add(sender); });
}

void AddressViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    customer_ = LoginState::read(LoginState::kCustomer);
    pkey_ = mpubfun_->getRandnum();
    request_ = std::make_shared<SenderAddressBookReq>();
    CustomBarButtonItem::setScreenChrome(*this, "寄件地址", [this] { back(); });
    getData();
}

void AddressViewController::viewDidAppear(bool animated) {
    CurViewController::viewDidAppear(animated);
    getData();
}

bool AddressViewController::findAll() {
    items_ = SenderAddressTable::ofCustomer(customer_);
    // An empty book shows an empty list, not the rows of an address deleted meanwhile.
    tableView_->reloadData();
    return !items_.empty();
}

void AddressViewController::getData() {
    // When the table already holds rows, they are shown as they are, and the server is not asked.
    if (findAll()) return;
    *request_ = SenderAddressParams::query(customer_, pkey_);
    send(*request_, SenderAddressParams::kService);
}

void AddressViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    std::vector<SenderAddressRow> addresses =
        SenderAddressTable::fromServer(plat::Json::rows(object, "data"));
    // A reply with no rows, or without "data", shows an alert and leaves the table untouched.
    if (addresses.empty()) {
        showAlert("暂无数据!");
        return;
    }
    insert(addresses);
    // The list is read back from the table, so it shows the table's order and contents rather than
    // the reply's.
    findAll();
}

void AddressViewController::insert(const std::vector<SenderAddressRow>& addresses) {
    // A failed insert is not reported: the row is simply missing at the next read.
    for (const SenderAddressRow& address : addresses) (void)SenderAddressTable::insert(address);
}

std::shared_ptr<plat::TableViewCell> AddressViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<AddressTableViewCell>(tableView);
    // If no AddressTableViewCell could be dequeued, a plain empty cell is returned so the table
    // still gets a cell.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const SenderAddressRow& row = items_.at(static_cast<std::size_t>(indexPath.row));
    // The default mark shows only when the flag is exactly "1".
    cell->mr()->setHidden(row.flag != "1");
    cell->name()->setText(row.linkMan);
    cell->tel()->setText(row.tell);
    // The area and the street are shown joined by one blank.
    cell->address()->setText(row.area + " " + row.detail);
    return cell;
}

std::optional<plat::IndexPath> AddressViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    auto edit = std::make_shared<ModifyAddressViewController>();
    edit->setRow(items_.at(static_cast<std::size_t>(indexPath.row)));
    if (auto* stack = navigationController()) stack->pushViewController(edit, true);
    // The edit screen is pushed for every row, but row 0 is never selected; any other row is
    // selected and then deselected in didSelectRowAtIndexPath.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void AddressViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                    const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void AddressViewController::add(plat::Control&) {
    if (auto* stack = navigationController()) {
        stack->pushViewController(std::make_shared<AddAddressViewController>(), true);
    }
}

void AddressViewController::back() { dismissViewControllerAnimated(true); }
