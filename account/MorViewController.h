#pragma once
// The "更多" tab: the about screen, three shortcuts into the parcel services, the feedback form (for a
// logged-in customer) and the version row. When its view loads it asks the store for the newest
// published version and offers the store page when that differs from the installed one.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableView.h"
#include "shell/ConViewController.h"

class MorViewController : public ConViewController,
                          public plat::TableViewDataSource,
                          public plat::TableViewDelegate,
                          public plat::AlertViewDelegate {
  public:
    using Item = std::map<std::string, std::string>;

    static constexpr long kNewVersionAlertTag = 20;

    MorViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks the store for its version and compares; blocks until the store answers or the wait ends.
    void VersionButton();
    // The comparison with the store's text; false when the text holds no version to compare.
    bool checkAppUpdate(const std::string& storeText);
    void didDismissWithButtonIndex(plat::AlertView& alertView, long buttonIndex) override;

    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 60;
    }
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<Item>& items() const { return items_; }
    const std::string& customer() const { return customer_; }
    std::int32_t flag() const { return flag_; }
    const std::string& version() const { return version_; }
    // The store page the new-version alert opens.
    static std::string storePageAddress();

  private:
    std::shared_ptr<plat::TableView> tableView_;
    std::vector<Item> items_;
    std::string customer_;
    std::int32_t flag_ = 0;
    std::string version_;
    // Set only when the last check found the store's version equal to the installed one: the version
    // row claims "up to date" on nothing less.
    bool upToDate_ = false;
};
