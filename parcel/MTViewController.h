#pragma once
// The home tab: the picture banner, a waybill box with search and scan, and four shortcut rows that
// open their features on a new presented stack. Sending a parcel needs a logged-in customer; the login
// state is read when the view loads and each time it comes into view.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scan/BarcodeReaderController.h"
#include "platform/scan/BarcodeReaderDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/AdScrollView.h"
#include "shell/ConViewController.h"

class MTViewController : public ConViewController,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate,
                         public plat::TextFieldDelegate,
                         public plat::BarcodeReaderDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    MTViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    long numberOfSectionsInTableView(plat::TableView&) override { return 4; }
    long numberOfRowsInSection(plat::TableView&, long) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 80;
    }
    std::optional<std::string> titleForFooterInSection(plat::TableView&, long) override { return " "; }
    std::optional<double> heightForFooterInSection(plat::TableView&, long) override { return 10; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    void btClick(plat::Control& sender);
    void scanClick(plat::Control& sender);
    bool textFieldShouldReturn(plat::TextField& textField) override;
    void didFinishPickingMediaWithInfo(plat::BarcodeReaderController& reader,
                                       const plat::ReaderInfo& info) override;

    const std::vector<Item>& items() const { return items_; }
    const std::string& customer() const { return customer_; }
    const std::shared_ptr<plat::TextField>& billcode() const { return billcode_; }
    const std::shared_ptr<AdScrollView>& banner() const { return banner_; }

  private:
    void readCustomer();
    // The trace of the number on a new presented stack.
    void presentTrace(const std::string& number);

    std::vector<Item> items_;
    std::string customer_;
    std::shared_ptr<plat::TextField> billcode_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<AdScrollView> banner_;
};
