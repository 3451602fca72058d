// Fuzz targets of the parcel screens: lists filled from replies (no rows from elements that are not
// objects), local tables written only after a reply that passes the screen's success test.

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

std::string field(const Reply::Json& row, const std::string& key) { return Reply::textOf(row, key).value_or(""); }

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
        const Rows stored = world_.rows("select * from senderaddress");
        std::vector<const Reply::Json*> expected;
        const auto rows = reply.rows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // The book keys its rows by the server's id: a row without one is no address.
            if ((*it)->is_object() && !field(**it, "id").empty()) expected.push_back(*it);
        }
        require(stored.size() == expected.size(),
                "stored " + std::to_string(stored.size()) + " addresses for " + std::to_string(expected.size()) +
                    " keyed address objects in the reply");
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const Reply::Json& row = *expected[i];
            require(stored[i].at("linkMan") == field(row, "linkMan") && stored[i].at("num") == field(row, "id") &&
                        stored[i].at("customer") == field(row, "customer"),
                    "a stored address is not the reply's row " + std::to_string(i));
        }
        require(alerts.empty(), "stored addresses and showed " + shown(alerts));
        world_.exec("delete from senderaddress");
    }
};

// A new address saved while another is the default: the old default is cleared on the server first,
// then the new one is added; the same reply answers both.
class AddAddressTarget : public ScreenTarget<AddAddressViewController> {
  public:
    AddAddressTarget() : ScreenTarget(std::make_shared<AddAddressViewController>(), true) {
        restoreBook();
        fill("name", "王五");
        fill("tell", "13812345678");
        screen_->passValue("广东 深圳 南山区");
        fill("detail", "科技南路18号");
        auto on = std::make_shared<plat::Switch>();
        on->setOn(true);
        screen_->switchArea(*on);
        before_ = world_.rows("select * from senderaddress");
        world_.databaseChanged();
    }

    void run(const std::string& input) override {
        world_.setReply(input);
        press(&AddAddressViewController::onclick);
        const Reply reply(World::delivered(input));
        world_.takeAlerts();
        popPushed();
        if (!world_.databaseChanged()) return;
        const Rows after = world_.rows("select * from senderaddress");
        if (after == before_) return;
        if (reply.textOr("message") != "成功") {
            // A refused write takes the book from the server again; the refused address is not in it.
            for (const auto& row : after) require(row.at("linkMan") != "王五", "a refused address was stored");
            restoreBook();
            return;
        }
        restoreBook();
    }

  private:
    void restoreBook() {
        world_.exec("delete from senderaddress");
        world_.exec("insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) values "
                    "('张三', '13800138000', '北京 北京 朝阳区', '建国路88号', '1', '20240101080000000102', '寄件人', '" +
                    std::string(kCustomer) + "')");
    }

    Rows before_;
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
            require(alerts.size() == 1 && alerts[0] == "暂无数据！", "a failed search showed " + shown(alerts));
            return;
        }
        require(rows == static_cast<long>(objectRows(reply)),
                "listed " + std::to_string(rows) + " sites for " + std::to_string(objectRows(reply)) + " site objects");
        require(alerts.size() == (rows == 0 ? 1u : 0u), "a search of " + std::to_string(rows) + " sites showed " + shown(alerts));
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
                "listed " + std::to_string(rows) + " events for " + std::to_string(objectRows(reply)) + " event objects");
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
            require(alerts.size() == 1 && alerts[0] == "暂无数据！", "a failed query showed " + shown(alerts));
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
        require(orders.size() == 1 && orders[0].at("status") == "已接单" && orders[0].at("customer") == kCustomer,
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
        fixture_ = "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) values "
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
                "stored " + std::to_string(orders.size() - 1) + " orders for " + std::to_string(objectRows(reply)) +
                    " order objects");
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
