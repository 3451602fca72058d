/*
 * Drives the order list. onclick checks the two days and sends the list query, and mcallback
 * routes each reply by opType_. insert merges the listed orders into OrderListTable, and findAll
 * reads that table's rows for the range into items_ for the table view. A tap in
 * willSelectRowAtIndexPath reuses the same request object with the order number set and opType_
 * switched to the detail; pushDetail then opens the detail from the reply or from the tapped row.
 * The date labels are set through ChooseTimeViewController, whose answer returns through passValue
 * with a one-letter marker naming the label.
 */
#include "parcel/MyOrderViewController.h"

#include <string_view>

#include "parcel/AddressTableViewCell.h"
#include "parcel/ChooseTimeViewController.h"
#include "parcel/OrderDetailViewController.h"
#include "parcel/OrderListTable.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomBarButtonItem.h"
#include "shell/DateConvenience.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(MyOrderViewController)

namespace {
// opType_ holds one of these two so mcallback knows which query a reply answers. kDay is the
// format of both date labels.
constexpr char kListRequest[] = "order";
constexpr char kDetailRequest[] = "detail";
constexpr char kDay[] = "yyyy-MM-dd";

// An absent key gives nullopt rather than an empty text, so the detail setters receive a missing
// column as missing.
std::optional<std::string> itemValue(const MyOrderViewController::Item& item, const std::string& key) {
    auto it = item.find(key);
    if (it == item.end()) return std::nullopt;
    return it->second;
}

std::string itemText(const MyOrderViewController::Item& item, const std::string& key) {
    return itemValue(item, key).value_or("");
}

// The address book of an order, or an empty object when the order has none.
const ReplyJson::Json& addressBook(const ReplyJson::Json& order) {
    // A single static empty object lets a reference be returned for an order without a book.
    static const ReplyJson::Json none = ReplyJson::Json::object();
    const ReplyJson::Json* book = ReplyJson::object(order, "addressBook");
    return book ? *book : none;
}

// The members' texts joined by single blanks.
std::string joined(const ReplyJson::Json& object, std::initializer_list<std::string_view> keys) {
    std::string text;
    bool first = true;
    for (std::string_view key : keys) {
        // A blank goes before every key but the first, even when a text is empty. For example,
        // province "A", city "" and county "C" give "A  C".
        if (!first) text += ' ';
        first = false;
        text += ReplyJson::textOrEmpty(object, std::string(key));
    }
    return text;
}
}  // namespace

MyOrderViewController::MyOrderViewController() {
    bindOutlet("tableView", tableView_);
    bindOutlet("stimeText", stimeText_);
    bindOutlet("etimeText", etimeText_);
    bindAction("chooseStime:", [this](plat::Control& sender) { chooseStime(sender); });
    bindAction("chooseEtime:", [this](plat::Control& sender) { chooseEtime(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

void MyOrderViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    apporderqueryreq_ = std::make_shared<AppOrderQueryReq>();
    CustomBarButtonItem::setScreenChrome(*this, "我的订单", [this] { back(); });

    // The end label shows today and the start label three days before it, both as yyyy-MM-dd.
    const double now = plat::Clock::seconds();
    const plat::DateFormatter day(kDay);
    etimeText_->setText(day.format(now));
    stimeText_->setText(day.format(DateConvenience::offsetDay(now, -3)));
    customer_ = LoginState::read(LoginState::kCustomer);
    // The random key is drawn once per load and is sent with every query from this screen.
    pkey_ = mpubfun_->getRandnum();
}

void MyOrderViewController::back() { dismissViewControllerAnimated(true); }

// The marker A or B is put in front of the day sent to the picker and comes back in its answer, so
// passValue knows which label to set.
void MyOrderViewController::chooseStime(plat::Control&) { openDate("A", stimeText_); }

void MyOrderViewController::chooseEtime(plat::Control&) { openDate("B", etimeText_); }

void MyOrderViewController::openDate(const std::string& marker, const std::shared_ptr<plat::Label>& field) {
    auto picker = std::make_shared<ChooseTimeViewController>();
    picker->setDelegate(this);
    // With the start label showing a day, the picker gets "A" followed by that day.
    picker->setDatetime(marker + (field ? field->text() : std::string()));
    if (auto* stack = navigationController()) stack->pushViewController(picker, true);
}

void MyOrderViewController::passValue(const std::string& value) {
    std::string date = value;
    std::shared_ptr<plat::Label> field;
    // An answer without an A is taken as the end day. Only the marker letter is erased, leaving
    // the day text.
    if (date.find('A') != std::string::npos) {
        std::erase(date, 'A');
        field = stimeText_;
    } else {
        std::erase(date, 'B');
        field = etimeText_;
    }
    // An answer that doesn't parse as yyyy-MM-dd leaves the label unchanged; a parsed day is
    // written back in the same format.
    const plat::DateFormatter day(kDay);
    // Only a real day replaces what the field shows.
    if (auto parsed = day.parse(date); parsed && field) field->setText(day.format(*parsed));
}

std::int32_t MyOrderViewController::compareOneDay(const std::string& oneDay, const std::string& anotherDay) {
    const plat::DateFormatter day(kDay);
    const std::optional<double> one = day.parse(oneDay);
    const std::optional<double> another = day.parse(anotherDay);
    // A day that doesn't parse makes the two compare equal, so onclick lets the query go.
    if (!one || !another) return 0;
    if (*one > *another) return 1;
    if (*one < *another) return -1;
    return 0;
}

void MyOrderViewController::onclick(plat::Control&) {
    const std::string start = stimeText_->text();
    const std::string end = etimeText_->text();
    // Only a start later than the end is refused; the same day on both sides passes.
    if (compareOneDay(start, end) >= 1) {
        showAlert("开始时间不能大于结束时间!");
        return;
    }
    apporderqueryreq_->startDate = start;
    apporderqueryreq_->endDate = end;
    apporderqueryreq_->customer = customer_;
    apporderqueryreq_->phoneKey = pkey_;
    // A number left over from an opened detail would narrow the list to that one order.
    apporderqueryreq_->orderno = "";
    // opType_ is set before query because mcallback reads it to route the reply.
    opType_ = kListRequest;
    query();
}

// The list and the detail share this one request object, so the fields the last caller set are the
// ones sent.
void MyOrderViewController::query() { send(*apporderqueryreq_, "AppOrderQuery"); }

void MyOrderViewController::mcallback(const std::string& reply) {
    ReplyJson::Json object = ReplyJson::parse(reply);
    // Success means the reply's code equals kSuccessCode.
    const bool success = plat::Json::text(object, "code") == kSuccessCode;
    if (opType_ == kDetailRequest) {
        // A failed detail still opens a screen: the empty object holds no data, so pushDetail
        // falls back to the tapped row.
        pushDetail(success ? object : ReplyJson::Json::object());
    } else if (opType_ == kListRequest) {
        if (!success) {
            // A failed list leaves the table untouched and shows what it already holds for the
            // range.
            findAll();
            return;
        }
        // orders_ keeps only the latest successful list, taken from the reply's data rows by
        // rowsLastFirst on orderno.
        orders_.clear();
        for (const ReplyJson::Json* row :
             ReplyJson::rowsLastFirst(plat::Json::rows(object, "data"), "orderno")) {
            orders_.push_back(*row);
        }
        insert();
    }
}

void MyOrderViewController::pushDetail(const ReplyJson::Json& reply) {
    auto detail = std::make_shared<OrderDetailViewController>();
    const ReplyJson::Json& data = plat::Json::rows(reply, "data");
    // A success that holds no order is shown from the local row, as a failure is.
    if (!data.empty() && data.front().is_object()) {
        const ReplyJson::Json& order = data.front();
        const ReplyJson::Json& book = addressBook(order);
        detail->setOrderno(plat::Json::text(order, "orderno"));
        detail->setStatus(plat::Json::text(order, "status"));
        detail->setLinkMan(plat::Json::text(book, "linkMan"));
        detail->setTel(plat::Json::text(book, "tel"));
        detail->setAddress(joined(book, {"province", "city", "county", "address"}));
    } else {
        // The fallback reads the local row's column names, name, tel, address and detail, which
        // differ from the server's member names.
        detail->setOrderno(itemValue(selectData_, "orderno"));
        detail->setLinkMan(itemValue(selectData_, "name"));
        detail->setTel(itemValue(selectData_, "tel"));
        // Address and detail are joined by one blank, and a missing column gives empty text.
        detail->setAddress(itemText(selectData_, "address") + " " + itemText(selectData_, "detail"));
        detail->setStatus(itemValue(selectData_, "status"));
    }
    if (auto* stack = navigationController()) stack->pushViewController(detail, true);
}

// An order the table already holds for its customer only gets its status updated. A new one is
// inserted with the book's area, contact and street, so local rows keep the values of their first
// listing.
void MyOrderViewController::insert() {
    for (const ReplyJson::Json& order : orders_) {
        const std::string orderno = ReplyJson::textOrEmpty(order, "orderno");
        const std::string customer = ReplyJson::textOrEmpty(order, "customer");
        const std::string status = ReplyJson::textOrEmpty(order, "status");
        const std::string datetime = ReplyJson::textOrEmpty(order, "datetime");
        const ReplyJson::Json& book = addressBook(order);
        // The area is province, city and county joined by blanks, the street being stored in its
        // own column.
        const std::string area = joined(book, {"province", "city", "county"});

        // A failed statement is passed over: the list shows whatever the table holds.
        if (OrderListTable::holds(customer, orderno)) {
            (void)OrderListTable::setStatus(customer, orderno, status);
        } else {
            (void)OrderListTable::insert(
                {orderno, area, ReplyJson::textOrEmpty(book, "linkMan"), ReplyJson::textOrEmpty(book, "tel"),
                 ReplyJson::textOrEmpty(book, "address"), customer, status, datetime});
        }
    }
    // Listing from the table rather than from orders_ keeps earlier merged orders of the range on
    // screen.
    findAll();
}

void MyOrderViewController::findAll() {
    // The day labels are widened to whole days: a day D becomes D 00:00:00 at the start and D
    // 23:59:59 at the end.
    const std::string start = (stimeText_->text()) + " 00:00:00";
    const std::string end = (etimeText_->text()) + " 23:59:59";
    rooms_ = OrderListTable::between(customer_, start, end);
    if (rooms_.empty()) {
        showAlert("暂无数据！");
        // Rows of an earlier range would read as orders of this one.
        items_.clear();
    } else {
        items_ = rooms_;
    }
    tableView_->reloadData();
}

std::shared_ptr<plat::TableViewCell> MyOrderViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    // A cell that can't be dequeued as an AddressTableViewCell is replaced by a blank plain cell.
    auto cell = TableCell::dequeue<AddressTableViewCell>(tableView);
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->name()->setText("订单号:" + itemText(item, "orderno"));
    // The whole number needs the first line to the row's end; the telephone slot there stays empty in an
    // order row.
    const plat::Rect frame = cell->name()->frame();
    cell->name()->setFrame({frame.x(), frame.y(), cell->tel()->frame().maxX() - frame.x(), frame.height()});
    // The status label is shown in every order row; an empty status falls back to a fixed text.
    cell->status()->setHidden(false);
    const std::string status = itemText(item, "status");
    cell->status()->setText(status.empty() ? "已接单" : status);
    // The address slot of the cell shows the order's datetime.
    cell->address()->setText(itemText(item, "datetime"));
    return cell;
}

std::optional<plat::IndexPath> MyOrderViewController::willSelectRowAtIndexPath(
    plat::TableView&, const plat::IndexPath& indexPath) {
    // A row past items_ can't be selected and sends nothing.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= items_.size()) return std::nullopt;
    selectData_ = items_[row];
    // Selecting a row sends the detail query at once; the detail screen is pushed when mcallback
    // gets the reply.
    apporderqueryreq_->orderno = itemText(selectData_, "orderno");
    apporderqueryreq_->customer = customer_;
    apporderqueryreq_->phoneKey = pkey_;
    opType_ = kDetailRequest;
    query();
    if (indexPath.row == 0) return std::nullopt;
    return indexPath;
}

void MyOrderViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                    const plat::IndexPath& indexPath) {
    // The highlight is cleared at once, leaving the pushed detail as the only result of the tap.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
