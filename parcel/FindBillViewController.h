#pragma once
// The waybill search screen: a waybill box with search and scan, and every number recorded so far, oldest
// first. A searched, scanned or tapped number opens its trace on this screen's stack.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parcel/BillHistory.h"
#include "platform/scan/BarcodeReaderDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/CurViewController.h"

class FindBillViewController : public CurViewController,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate,
                               public plat::BarcodeReaderDelegate {
  public:
    FindBillViewController();

    void viewDidLoad() override;
    void search(plat::Control& sender);
    void btclk(plat::Control& sender);
    void btClear(plat::Control& sender);
    void back();

    // Reads the whole history into items and redraws the list.
    void findAllBillcode();
    // Deletes the whole history and redraws the list.
    void clear();

    void didFinishPickingMediaWithInfo(plat::BarcodeReaderController& reader,
                                       const plat::ReaderInfo& info) override;

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 40;
    }
    std::optional<std::string> titleForHeaderInSection(plat::TableView&, long) override { return "历史数据"; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView& tableView,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<BillHistory::Entry>& items() const { return items_; }
    const std::shared_ptr<plat::TextField>& billcodeText() const { return billcodeText_; }

  private:
    void pushTrace(const std::string& number);

    std::shared_ptr<plat::TextField> billcodeText_;
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<BillHistory::Entry> items_;
};
