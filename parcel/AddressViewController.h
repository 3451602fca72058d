#pragma once
// The customer's sender address book: the rows of the local table, defaults first. The local table is
// the working copy: the server is asked for the addresses only while it holds none of the customer's,
// and what the server returns is stored and then read back from the table.

#include <memory>
#include <string>
#include <vector>

#include "parcel/SenderAddressTable.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "service/SenderAddressBookReq.h"
#include "shell/CurViewController.h"

class AddressViewController : public CurViewController,
                              public plat::TableViewDataSource,
                              public plat::TableViewDelegate {
  public:
    AddressViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void mcallback(const std::string& reply) override;
    void add(plat::Control& sender);
    void back();

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 70;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<SenderAddressRow>& items() const { return items_; }

  private:
    // Shows the local rows, or asks the server when there are none.
    void getData();
    // Reads the local rows into the list; answers whether there were any.
    bool findAll();
    // Stores the addresses of a reply, in the order given.
    static void insert(const std::vector<SenderAddressRow>& addresses);

    std::string customer_;
    std::string pkey_;
    std::shared_ptr<SenderAddressBookReq> request_;
    std::vector<SenderAddressRow> items_;
    std::shared_ptr<plat::TableView> tableView_;
};
