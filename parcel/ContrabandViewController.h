#pragma once
// The goods that may not be sent: a fixed list of fifteen rows, the first one the heading.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "shell/CurViewController.h"

class ContrabandViewController : public CurViewController,
                                 public plat::TableViewDataSource,
                                 public plat::TableViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    static constexpr char kCellIdentifier[] = "SimpleTableIndentifier";

    ContrabandViewController();

    void viewDidLoad() override;
    // Closes the stack the list is on, whether it was pushed over the tools menu or opened on its own.
    void back();

    long numberOfRowsInSection(plat::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView&,
                                                  const plat::IndexPath& indexPath) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<Item>& items() const { return items_; }

  private:
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<Item> items_;
};
