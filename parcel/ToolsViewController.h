/*
 * Declares the tools menu screen, which is the data source and the delegate of its own table. Rows
 * are maps with the keys "Name" and "ImageName", and each row is 60 high. Unlike the site screens,
 * it declares no section count of its own.
 */
#pragma once
// The tools menu: the contraband list, the service-site search and the delivery-time query, each
// pushed onto this screen's stack.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ToolsViewController : public plat::ViewController,
                            public plat::TableViewDataSource,
                            public plat::TableViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    ToolsViewController();

    void viewDidLoad() override;
    void back();

    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 60;
    }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    // Read-only view of the menu rows; it stays empty until viewDidLoad has run.
    const std::vector<Item>& items() const { return items_; }

  private:
    // Filled by the "tableView" outlet binding made in the constructor.
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<Item> items_;
};
