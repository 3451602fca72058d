#pragma once
// The logged-in customer's pick-up orders between two days. Every order the server lists is merged
// into the local table orderlist, and the list always shows that table's rows of the range, so orders
// listed before stay visible when the server cannot be reached. A tap asks the server for the order
// again and opens its detail, from the server's answer or, failing that, from the local row.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parcel/OrderListTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "service/AppOrderQueryReq.h"
#include "shell/CurViewController.h"
#include "shell/PassValueDelegate.h"
#include "shell/ReplyJson.h"

class MyOrderViewController : public CurViewController,
                              public PassValueDelegate,
                              public plat::TableViewDataSource,
                              public plat::TableViewDelegate {
  public:
    // A local row: column name to value; a NULL column is left out.
    using Item = OrderListTable::Row;

    MyOrderViewController();

    void viewDidLoad() override;
    void back();
    void chooseStime(plat::Control& sender);
    void chooseEtime(plat::Control& sender);
    void passValue(const std::string& value) override;
    void onclick(plat::Control& sender);
    // 1 when the first "yyyy-MM-dd" day is later than the second, -1 when earlier, 0 otherwise.
    static std::int32_t compareOneDay(const std::string& oneDay, const std::string& anotherDay);
    void mcallback(const std::string& reply) override;
    // Merges the server's orders into the local table, then lists.
    void insert();
    // Lists the local rows of the date range, newest first.
    void findAll();

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 60;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<Item>& items() const { return items_; }
    const std::vector<Item>& rooms() const { return rooms_; }
    const std::vector<ReplyJson::Json>& orders() const { return orders_; }
    const Item& selectData() const { return selectData_; }
    const std::string& opType() const { return opType_; }
    const std::string& customer() const { return customer_; }
    const std::shared_ptr<AppOrderQueryReq>& apporderqueryreq() const { return apporderqueryreq_; }
    const std::shared_ptr<plat::Label>& stimeText() const { return stimeText_; }
    const std::shared_ptr<plat::Label>& etimeText() const { return etimeText_; }

  private:
    // Sends the query as it stands: the list of the range, or one order.
    void query();
    void openDate(const std::string& marker, const std::shared_ptr<plat::Label>& field);
    void pushDetail(const ReplyJson::Json& reply);

    std::shared_ptr<AppOrderQueryReq> apporderqueryreq_;
    std::string opType_;
    Item selectData_;
    std::vector<Item> items_;
    std::vector<ReplyJson::Json> orders_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<plat::Label> stimeText_;
    std::shared_ptr<plat::Label> etimeText_;
    std::vector<Item> rooms_;
    std::string customer_;
    std::string pkey_;
};
