/*
 * Declares a screen that is its own table data source and delegate: one section, with one row of
 * fixed height 50 per entry of items_.
 */
#pragma once
// The read-only profile "我的资料": the account id, full name, mobile number and e-mail address of the
// login state, read once when the view loads.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "shell/CurViewController.h"

class MyDetailViewController : public CurViewController,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    MyDetailViewController();

    void viewDidLoad() override;
    void back();
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 50;
    }
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;

    const std::vector<Item>& items() const { return items_; }

  private:
    // Bound by the constructor to the outlet named "tableview", all lowercase, unlike the
    // "tableView" outlet of the other screens.
    std::shared_ptr<plat::TableView> tableview_;
    // Maps with the keys "Title" and "Value"; empty until viewDidLoad, so numberOfRowsInSection
    // reports 0 before then.
    std::vector<Item> items_;
};
