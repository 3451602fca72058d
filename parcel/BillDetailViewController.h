#pragma once
// The trace of one waybill: asked of the server once, while the view loads, and listed newest first,
// with the newest event repeated in the two labels above the list.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "service/TrackReq.h"
#include "shell/CurViewController.h"
#include "shell/ReplyJson.h"

class BillDetailViewController : public CurViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
  public:
    BillDetailViewController();

    // Set by the opener before the screen is shown.
    void setBillcode(std::string billcode) { billcode_ = std::move(billcode); }
    const std::string& billcode() const { return billcode_; }

    void viewDidLoad() override;
    void mcallback(const std::string& reply) override;
    void back();

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 80;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    // The events as listed, newest first.
    const std::vector<ReplyJson::Json>& items() const { return items_; }

  private:
    std::string billcode_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<plat::Label> sign_;
    std::shared_ptr<plat::Label> signTime_;
    std::vector<ReplyJson::Json> items_;
    std::shared_ptr<TrackReq> trackReq_;
};
