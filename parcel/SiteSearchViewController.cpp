/*
 * Runs the site search. The constructor binds the area field, the table and three actions by name,
 * and viewDidLoad makes the one query request that every search reuses. The area reaches the field
 * by typing, from the picker through passValue, or from location fixes after areaClick. onClick
 * splits the area into province, city and county and sends the query. mcallback rebuilds the list
 * from the reply. Choosing a listed site pushes a SiteDetailViewController that carries that
 * site's name and telephone.
 */
#include "parcel/SiteSearchViewController.h"

#include "parcel/AreaField.h"
#include "parcel/AreaText.h"
#include "parcel/SiteDetailViewController.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/ScreenWidth.h"
#include "shell/SimpleTableViewCell.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(SiteSearchViewController)

bool& SiteSearchViewController::pickerToggle() {
    // A function-local static: one flag for the whole process, false on first use and shared by
    // every instance of this screen.
    static bool toggle = false;
    return toggle;
}

SiteSearchViewController::SiteSearchViewController() {
    bindOutlet("areaEdit", areaEdit_);
    bindOutlet("tableView", tableView_);
    bindAction("doBegin:", [this](plat::Control& sender) { doBegin(sender); });
    bindAction("areaClick:", [this](plat::Control& sender) { areaClick(sender); });
    bindAction("onClick:", [this](plat::Control& sender) { onClick(sender); });
}

void SiteSearchViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    // Made once per view load; onClick overwrites its fields before each send.
    siteQueryReq_ = std::make_shared<SiteQueryReq>();
    CustomBarButtonItem::setScreenChrome(*this, "服务网点", [this] { back(); });
    areaEdit_->setPlaceholderColor(plat::Color::white());
}

void SiteSearchViewController::back() {
    if (auto* stack = navigationController()) stack->popViewControllerAnimated(true);
    dismissViewControllerAnimated(true);
}

void SiteSearchViewController::doBegin(plat::Control&) {
    // The toggle is passed by reference, so beginEditing may flip it. The check on the next line
    // reads the value it leaves behind.
    AreaField::beginEditing(pickerToggle(), *this, navigationController());
    if (pickerToggle()) areaEdit_->resignFirstResponder();
}

// Replaces whatever the customer typed with the value handed back.
void SiteSearchViewController::passValue(const std::string& value) { areaEdit_->setText(value); }

void SiteSearchViewController::onClick(plat::Control&) {
    std::string area = areaEdit_->text();
    // A typed area short of a county cannot be asked for: it counts as no area.
    if (!AreaText::hasParts(area, 3)) {
        showAlert("请选择地区!");
        return;
    }
    // The hasParts check above is what keeps indexes 0 to 2 in range here.
    const std::vector<std::string> parts = AreaText::parts(area);
    siteQueryReq_->province = parts[0];
    siteQueryReq_->city = parts[1];
    siteQueryReq_->county = parts[2];
    // Emptied on every send, so that no site number carries over in the reused request.
    siteQueryReq_->siteNo = "";
    send(*siteQueryReq_, "SiteQuery");
}

void SiteSearchViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // On any other code the alert shows and the earlier list and table stay as they were.
    if (plat::Json::text(object, "code") != kSuccessCode) {
        showAlert("暂无数据！");
        return;
    }
    // The server lists the sites oldest first; the newest is shown on top.
    items_.clear();
    // Each site is copied out of the reply. For example, data [A, B, C] gives items_ [C, B, A],
    // and row 0 shows C.
    for (const ReplyJson::Json* site : ReplyJson::rowsLastFirst(plat::Json::rows(object, "data")))
        items_.push_back(*site);
    // The reload comes before the empty check, so an empty reply also clears the rows of an
    // earlier search from the table.
    tableView_->reloadData();
    if (items_.empty()) showAlert("暂无数据！");
}

long SiteSearchViewController::numberOfRowsInSection(plat::TableView&, long) {
    return static_cast<long>(items_.size());
}

std::shared_ptr<plat::TableViewCell> SiteSearchViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<SimpleTableViewCell>(tableView);
    // When no simple cell can be dequeued, an empty plain cell is returned instead.
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const ReplyJson::Json& site = items_.at(static_cast<std::size_t>(indexPath.row));
    // A site without "siteName" shows an empty name.
    cell->name()->setText(ReplyJson::textOrEmpty(site, "siteName"));
    return cell;
}

std::optional<plat::IndexPath> SiteSearchViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    const ReplyJson::Json& site = items_.at(static_cast<std::size_t>(indexPath.row));
    // These members keep the last chosen site. The setters run before the push so that the
    // detail's viewDidLoad finds the values.
    siteName_ = ReplyJson::textOrEmpty(site, "siteName");
    tellString_ = ReplyJson::textOrEmpty(site, "tel");
    auto detail = std::make_shared<SiteDetailViewController>();
    detail->setTellString(tellString_);
    detail->setSiteName(siteName_);
    if (auto* stack = navigationController()) stack->pushViewController(detail, true);
    // The detail is pushed for every row. After that, row 0 stays unselected, and other rows are
    // selected and then cleared in didSelectRowAtIndexPath.
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void SiteSearchViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                       const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}

void SiteSearchViewController::areaClick(plat::Control&) {
    // Every fix overwrites the area field through the captured this.
    locateMe_.start(view()->bounds().size,
                    [this](const LocateMe::Address& address) { areaEdit_->setText(address.areaText()); });
}
