#pragma once
// The me tab: the logged-in customer's name (or a login button), a profile button and six account
// rows. Every row needs a logged-in customer; the last one logs the customer out. The login state is
// read when the view loads and each time it comes into view.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/ConViewController.h"

class MyViewController : public ConViewController,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    MyViewController();

    void viewDidLoad() override;
    void getData();
    void viewDidAppear(bool animated) override;

    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 60;
    }
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void btClick(plat::Control& sender);
    void detailClick(plat::Control& sender);

    const std::string& customer() const { return customer_; }
    const std::vector<Item>& items() const { return items_; }

  private:
    std::string customer_;
    std::shared_ptr<plat::Button> bt_;
    std::shared_ptr<plat::Label> userName_;
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<Item> items_;
};
