/*
 * Declares the site-detail screen, which is the data source and the delegate of its own table. The
 * table has one section, and every row is 60 high. Each row is a map from the keys "Title" and
 * "Value" to text. The two setters only store strings, and viewDidLoad turns them into rows, so
 * the order is: set, then load.
 */
#pragma once
// One service site: its name and telephone, and four rows the server does not fill.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "shell/CurViewController.h"

class SiteDetailViewController : public CurViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    SiteDetailViewController();

    // Set by the opener before the screen is pushed.
    void setSiteName(std::string siteName) { siteName_ = std::move(siteName); }
    void setTellString(std::string tellString) { tellString_ = std::move(tellString); }

    void viewDidLoad() override;
    void back();

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 60;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    // Read-only view of the rows; it stays empty until viewDidLoad has run.
    const std::vector<Item>& items() const { return items_; }

  private:
    std::string siteName_;
    std::string tellString_;
    // Filled by the "tableView" outlet binding made in the constructor.
    std::shared_ptr<plat::TableView> tableView_;
    // Six maps once the view has loaded, in display order.
    std::vector<Item> items_;
};
