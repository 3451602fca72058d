// Fuzz targets of the parcel screens: lists filled from replies (no rows from elements that are not
// objects), local tables written only after a reply that passes the screen's success test.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parcel/AddAddressViewController.h"
#include "parcel/AddressViewController.h"
#include "parcel/BillDetailViewController.h"
#include "parcel/ExpressAgingViewController.h"
#include "parcel/MyOrderViewController.h"
#include "parcel/SentViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "tests/fuzz/ScreenTarget.h"

namespace fuzz {
namespace {

using Rows = std::vector<std::map<std::string, std::string>>;

std::size_t objectRows(const Reply& reply) {
    std::size_t count = 0;
    for (const Reply::Json* row : reply.rows()) count += row->is_object() ? 1 : 0;
    return count;
}

std::string field(const Reply::Json& row, const std::string& key) {
    return Reply::textOf(row, key).value_or("");
}

// The address objects of a reply's "data" in the order the local book keeps them (the last first).
// The book keys its rows by the server's id: a row without one is no address.
std::vector<const Reply::Json*> addressesOf(const Reply& reply) {
    std::vector<const Reply::Json*> book;
    const auto rows = reply.rows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->is_object() && !field(**it, "id").empty()) book.push_back(*it);
    }
    return book;
}

// The book a form's reload takes from a reply: its addresses when it passes the query's success test,
// none otherwise.
std::vector<const Reply::Json*> bookOf(const Reply& reply) {
    const Reply::Json* data = reply.member("data");
    if (reply.textOr("message") != "成功" || data == nullptr || !data->is_array()) return {};
    return addressesOf(reply);
}

// The local rows are the reply's book, row for row.
void requireBook(const Rows& stored, const std::vector<const Reply::Json*>& book, const std::string& when) {
    require(stored.size() == book.size(), when + ": stored " + std::to_string(stored.size()) +
                                              " addresses for " + std::to_string(book.size()) +
                                              " keyed address objects in the reply");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const Reply::Json& row = *book[i];
        require(stored[i].at("linkMan") == field(row, "linkMan") && stored[i].at("num") == field(row, "id") &&
                    stored[i].at("customer") == field(row, "customer"),
                when + ": a stored address is not the reply's row " + std::to_string(i));
    }
}

// The address book's first reading: the server's rows are stored as the local book.
class AddressListTarget : public ScreenTarget<AddressViewController> {
  public:
    AddressListTarget() : ScreenTarget(std::make_shared<AddressViewController>(), true) {
        world_.takeAlerts();
        world_.databaseChanged();
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        // Every appearance reads the local book and, when it holds nothing, asks the server.
        screen_->viewDidAppear(false);
        const Reply reply(World::delivered(input));
        const auto alerts = world_.takeAlerts();
        if (!world_.databaseChanged()) return;
        requireBook(world_.rows("select * from senderaddress"), addressesOf(reply), "a first reading");
        require(alerts.empty(), "stored addresses and showed " + shown(alerts));
        world_.exec("delete from senderaddress");
    }
};

// The add form with its book reload in reach: the target brings the form back to its normal state
// through it, as a save the server refused leaves the book to the next reload.
class ReloadableAddAddress : public AddAddressViewController {
  public:
    using AddressFormViewController::reloadBook;

    // Known by the add form's name, so that it loads the add form's interface; the name still creates
    // the add form itself.
    static std::shared_ptr<ReloadableAddAddress> make() {
        plat::ClassRegistry::add<ReloadableAddAddress>("AddAddressViewController");
        plat::ClassRegistry::add<AddAddressViewController>("AddAddressViewController");
        return std::make_shared<ReloadableAddAddress>();
    }
};

// A new address saved while another is the default: the old default is cleared on the server first,
// then the new one is added; the same reply answers both, and the book query after a refused write.
class AddAddressTarget : public ScreenTarget<ReloadableAddAddress> {
  public:
    AddAddressTarget() : ScreenTarget(ReloadableAddAddress::make(), true) {
        fill("name", "王五");
        fill("tell", "13812345678");
        screen_->passValue("广东 深圳 南山区");
        fill("detail", "科技南路18号");
        auto on = std::make_shared<plat::Switch>();
        on->setOn(true);
        screen_->switchArea(*on);
        reloadFromServer();
        book_ = world_.rows(kBookQuery);
        requireBook(book_, bookOf(Reply(kServerBook)), "the server's book");
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&AddAddressViewController::onclick);
        const Reply reply(World::delivered(input));
        const bool accepted = reply.textOr("message") == "成功";
        const auto alerts = world_.takeAlerts();
        const Rows after = world_.rows(kBookQuery);
        const bool kept = std::any_of(after.begin(), after.end(),
                                      [](const auto& row) { return row.at("linkMan") == "王五"; });
        if (accepted) {
            onlyAlert(alerts, "地址添加成功!");
            require(after.size() == book_.size() + 1 && kept && after.back().at("flag") == "1" &&
                        after.front().at("flag") == "0",
                    "an added default is not the one default beside the old address");
            // The form stays in its normal state after a success: the book is put back directly.
            world_.exec("delete from senderaddress");
            for (const auto& row : book_) insertRow(row);
            return;
        }
        require(!kept, "an address was kept for a reply that does not accept it");
        onlyAlert(alerts, "地址添加失败，请稍后再试!");
        // The refused write took the book from the server again: the same reply answered that query.
        requireBook(after, bookOf(reply), "after a refused write");
        reloadFromServer();
    }

  private:
    static constexpr char kBookQuery[] = "select * from senderaddress order by rowid";
    // What the server holds: one default address.
    static constexpr char kServerBook[] =
        R"({"code":"1000","message":"成功","data":[{"id":"20240101080000000102","customer":"13800138000",)"
        R"("linkMan":"张三","province":"北京","city":"北京","county":"朝阳区","address":"建国路88号",)"
        R"("tel":"13800138000","flag":"1","addressType":"寄件人"}]})";

    // The form's own reload, answered with the server's book: the local rows become it and the form
    // may save again.
    void reloadFromServer() {
        world_.setReply(kServerBook);
        screen_->reloadBook();
        require(world_.takeAlerts().empty(), "reloading the book showed an alert");
    }
    void insertRow(const std::map<std::string, std::string>& row) {
        std::string columns;
        std::string values;
        for (const auto& [column, value] : row) {
            columns += (columns.empty() ? "" : ", ") + column;
            std::string quoted = "'";
            for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
            values += (values.empty() ? "" : ", ") + quoted + "'";
        }
        world_.exec("insert into senderaddress (" + columns + ") values (" + values + ")");
    }

    Rows book_;
};

class SiteSearchTarget : public ScreenTarget<SiteSearchViewController> {
  public:
    SiteSearchTarget() : ScreenTarget(std::make_shared<SiteSearchViewController>()) {
        screen_->passValue("广东 深圳 南山区");
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        const long before = rowsShown();
        press(&SiteSearchViewController::onClick);
        const Reply reply(World::delivered(input));
        const auto alerts = world_.takeAlerts();
        const long rows = rowsShown();
        if (reply.textOr("code") != "1000") {
            require(rows == before, "a failed search changed the list");
            require(alerts.size() == 1 && alerts[0] == "暂无数据！",
                    "a failed search showed " + shown(alerts));
            return;
        }
        require(rows == static_cast<long>(objectRows(reply)),
                "listed " + std::to_string(rows) + " sites for " + std::to_string(objectRows(reply)) +
                    " site objects");
        require(alerts.size() == (rows == 0 ? 1u : 0u),
                "a search of " + std::to_string(rows) + " sites showed " + shown(alerts));
    }
};

// The trace of a waybill: its one request goes out when the screen loads; later inputs go straight
// to the reply handler, as the client would hand them over.
class TraceTarget : public ScreenTarget<BillDetailViewController> {
  public:
    TraceTarget() : ScreenTarget(made()) {}

    void run(const std::string& input) override {
        const Reply reply(World::delivered(input));
        screen_->mcallback(World::delivered(input));
        const long rows = rowsShown();
        require(rows == static_cast<long>(objectRows(reply)),
                "listed " + std::to_string(rows) + " events for " + std::to_string(objectRows(reply)) +
                    " event objects");
        const auto alerts = world_.takeAlerts();
        require(alerts.empty(), "the trace showed " + shown(alerts));
    }

  private:
    static std::shared_ptr<BillDetailViewController> made() {
        auto screen = std::make_shared<BillDetailViewController>();
        screen->setBillcode("100000000001");
        return screen;
    }
};

class AgingTarget : public ScreenTarget<ExpressAgingViewController> {
  public:
    AgingTarget() : ScreenTarget(std::make_shared<ExpressAgingViewController>()) {
        screen_->passValue(std::string("广东 深圳 南山区") + ExpressAgingViewController::kSenderTag);
        screen_->passValue(std::string("北京 北京 朝阳区") + ExpressAgingViewController::kDestinationTag);
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        const std::string before = screen_->result()->text();
        press(&ExpressAgingViewController::onclick);
        const Reply reply(World::delivered(input));
        const std::string data = reply.textOr("data");
        const bool answered = reply.textOr("code") == "1000" && !data.empty() && data != "[]";
        const auto alerts = world_.takeAlerts();
        if (answered) {
            require(screen_->result()->text() == "时效:" + data, "the answer is not the reply's data");
            require(alerts.empty(), "an answer showed " + shown(alerts));
        } else {
            require(screen_->result()->text() == before, "a failed query changed the answer");
            require(alerts.size() == 1 && alerts[0] == "暂无数据！",
                    "a failed query showed " + shown(alerts));
        }
    }
};

// Booking a pick-up: an order is stored (and my orders opened) only for an accepted booking.
class SendTarget : public ScreenTarget<SentViewController> {
  public:
    SendTarget() : ScreenTarget(std::make_shared<SentViewController>(), true) {
        fill("name", "王五");
        fill("tel", "13812345678");
        screen_->passValue("广东 深圳 南山区");
        fill("detail", "科技南路18号");
        world_.databaseChanged();
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&SentViewController::onclick);
        const Reply reply(World::delivered(input));
        const bool accepted = reply.textOr("message") == "成功";
        const bool pushed = popPushed();
        world_.takeAlerts();
        require(pushed == accepted, accepted ? "an accepted booking did not open my orders"
                                             : "a booking that was not accepted opened another screen");
        if (!world_.databaseChanged()) {
            require(!accepted, "an accepted booking stored no order");
            return;
        }
        require(accepted, "an order was stored for a reply that does not accept the booking");
        const Rows orders = world_.rows("select * from orderlist where orderno like '%APP_CUS'");
        require(
            orders.size() == 1 && orders[0].at("status") == "已接单" && orders[0].at("customer") == kCustomer,
            "an accepted booking stored another order than the one booked");
        world_.exec("delete from orderlist");
    }
};

// My orders: the list request stores the orders of an accepted reply; a tap on an order asks for it
// again and opens its detail.
class OrdersTarget : public ScreenTarget<MyOrderViewController> {
  public:
    OrdersTarget() : ScreenTarget(std::make_shared<MyOrderViewController>(), true) {
        const std::string today = plat::DateFormatter("yyyy-MM-dd").format(plat::Clock::seconds());
        fixture_ =
            "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) values "
            "('20251206100000000001APP_CUS', '广东 深圳 南山区', '王五', '13812345678', '科技南路18号', '" +
            std::string(kCustomer) + "', '已接单', '" + today + " 10:00:00')";
        restore();
        world_.setReply("");
        press(&MyOrderViewController::onclick);
        world_.takeAlerts();
        require(rowsShown() == 1, "the stored order is not listed");
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        const Reply reply(World::delivered(input));
        const bool accepted = reply.textOr("code") == "1000";

        // The order's detail, from the reply or the local row.
        (void)screen_->willSelectRowAtIndexPath(*world_.harness().findTable(), plat::IndexPath{0, 0});
        require(popPushed(), "a tap on an order opened no detail");

        press(&MyOrderViewController::onclick);
        world_.takeAlerts();
        if (!world_.databaseChanged()) return;
        const Rows orders = world_.rows("select * from orderlist");
        require(accepted, "orders were stored for a reply that does not accept the query");
        require(orders.size() <= 1 + objectRows(reply),
                "stored " + std::to_string(orders.size() - 1) + " orders for " +
                    std::to_string(objectRows(reply)) + " order objects");
        restore();
        world_.setReply("");
        press(&MyOrderViewController::onclick);
        world_.takeAlerts();
    }

  private:
    void restore() {
        world_.exec("delete from orderlist");
        world_.exec(fixture_);
        world_.databaseChanged();
    }

    std::string fixture_;
};

const Registrar addressList("address_list", [] { return std::make_unique<AddressListTarget>(); });
const Registrar addAddress("address_add", [] { return std::make_unique<AddAddressTarget>(); });
const Registrar siteSearch("site_search", [] { return std::make_unique<SiteSearchTarget>(); });
const Registrar trace("trace", [] { return std::make_unique<TraceTarget>(); });
const Registrar aging("aging", [] { return std::make_unique<AgingTarget>(); });
const Registrar send("send", [] { return std::make_unique<SendTarget>(); });
const Registrar orders("orders", [] { return std::make_unique<OrdersTarget>(); });

}  // namespace
}  // namespace fuzz
