#include "parcel/AddressViewController.h"

#include "parcel/AddAddressViewController.h"
#include "parcel/AddressTableViewCell.h"
#include "parcel/ModifyAddressViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/LoginState.h"
#include "shell/ReplyJson.h"
#include "shell/ScreenWidth.h"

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
    if (tableView_) tableView_->reloadData();
    return !items_.empty();
}

void AddressViewController::getData() {
    if (findAll()) return;
    request_->phoneKey = pkey_;
    request_->opType = "query";
    request_->customer = customer_;
    std::string json = mpubfun_->stringFormObject(*request_);
    if (json.empty()) return;
    kxcurl_->getHtml(mpubfun_->encodeURL(json, "SenderAddressBook"));
}

void AddressViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    std::vector<SenderAddressRow> addresses = SenderAddressTable::fromServer(plat::Json::rows(object, "data"));
    if (addresses.empty()) {
        std::make_shared<plat::AlertView>("", "暂无数据!", nullptr, "OK")->show();
        return;
    }
    insert(addresses);
    findAll();
}

void AddressViewController::insert(const std::vector<SenderAddressRow>& addresses) {
    // A failed insert is not reported: the row is simply missing at the next read.
    for (const SenderAddressRow& address : addresses) (void)SenderAddressTable::insert(address);
}

std::shared_ptr<plat::TableViewCell> AddressViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    tableView.registerNib(AddressTableViewCell::kIdentifier, AddressTableViewCell::kIdentifier);
    auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(AddressTableViewCell::kIdentifier));
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const SenderAddressRow& row = items_.at(static_cast<std::size_t>(indexPath.row));
    if (cell->mr()) cell->mr()->setHidden(row.flag != "1");
    if (cell->name()) cell->name()->setText(row.linkMan);
    if (cell->tel()) cell->tel()->setText(row.tell);
    if (cell->address()) cell->address()->setText(row.area + " " + row.detail);
    return cell;
}

std::optional<plat::IndexPath> AddressViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    auto edit = std::make_shared<ModifyAddressViewController>();
    edit->setRow(items_.at(static_cast<std::size_t>(indexPath.row)));
    if (auto* stack = navigationController()) stack->pushViewController(edit, true);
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
