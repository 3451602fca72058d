#pragma once
// The service-site search: the sites of one province, city and county, the area chosen with the area
// picker or typed; a tap on a site opens its detail on this screen's stack.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "service/SiteQueryReq.h"
#include "shell/CurViewController.h"
#include "shell/LocateMe.h"
#include "shell/PassValueDelegate.h"
#include "shell/ReplyJson.h"

class SiteSearchViewController : public CurViewController,
                                 public PassValueDelegate,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
  public:
    SiteSearchViewController();

    void viewDidLoad() override;
    // Closes the stack the screen is on, whether it was pushed over the tools menu or opened on its own.
    void back();
    void didLeaveScreenStack() override { locateMe_.stop(); }
    // Every other begin of editing of the area field opens the area picker; in between the customer may
    // type. The turn is kept across all site-search screens of the run.
    void doBegin(plat::Control& sender);
    // The locate control: from now on every position fix fills the area field.
    void areaClick(plat::Control& sender);
    void passValue(const std::string& value) override;
    void onClick(plat::Control& sender);
    void mcallback(const std::string& reply) override;

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 40;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    // The sites as listed.
    const std::vector<ReplyJson::Json>& items() const { return items_; }
    const std::shared_ptr<plat::TextField>& areaEdit() const { return areaEdit_; }
    // Whether the last begin of editing of the area field opened the picker; clear when the app starts.
    static bool& pickerToggle();

  private:
    LocateMe locateMe_;
    std::shared_ptr<plat::TextField> areaEdit_;
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<ReplyJson::Json> items_;
    std::shared_ptr<SiteQueryReq> siteQueryReq_;
    std::string siteName_;
    std::string tellString_;
};
