#pragma once
// One pick-up order: its number, the sender's name, telephone and address in four rows, and its
// progress (accepted, in delivery, signed for) as three step pictures joined by two lines. The opener
// fills the five texts before pushing it; the screen sends nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shell/CurViewController.h"

class OrderDetailViewController : public CurViewController,
                                  public plat::TableViewDataSource,
                                  public plat::TableViewDelegate {
  public:
    // "Title" and, when the field has a value, "Value".
    using Item = std::map<std::string, std::string>;

    OrderDetailViewController();

    // Set by the opener before the view loads; a field left unset has no value.
    void setOrderno(std::optional<std::string> value) { orderno_ = std::move(value); }
    void setLinkMan(std::optional<std::string> value) { linkMan_ = std::move(value); }
    void setTel(std::optional<std::string> value) { tel_ = std::move(value); }
    void setAddress(std::optional<std::string> value) { address_ = std::move(value); }
    void setStatus(std::optional<std::string> value) { status_ = std::move(value); }
    const std::optional<std::string>& orderno() const { return orderno_; }
    const std::optional<std::string>& linkMan() const { return linkMan_; }
    const std::optional<std::string>& tel() const { return tel_; }
    const std::optional<std::string>& address() const { return address_; }
    const std::optional<std::string>& status() const { return status_; }

    void viewDidLoad() override;
    void back();

    long numberOfSectionsInTableView(plat::TableView&) override { return 1; }
    long numberOfRowsInSection(plat::TableView&, long) override { return static_cast<long>(items_.size()); }
    std::optional<double> heightForRowAtIndexPath(plat::TableView&, const plat::IndexPath&) override {
        return 40;
    }
    std::optional<std::string> titleForHeaderInSection(plat::TableView&, long) override { return " "; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView& tableView,
                                                               const plat::IndexPath& indexPath) override;
    std::optional<plat::IndexPath> willSelectRowAtIndexPath(plat::TableView&,
                                                            const plat::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(plat::TableView& tableView, const plat::IndexPath& indexPath) override;

    const std::vector<Item>& items() const { return items_; }
    const std::shared_ptr<plat::ImageView>& receive() const { return receive_; }
    const std::shared_ptr<plat::ImageView>& line1() const { return line1_; }
    const std::shared_ptr<plat::ImageView>& delivery() const { return delivery_; }
    const std::shared_ptr<plat::ImageView>& line2() const { return line2_; }
    const std::shared_ptr<plat::ImageView>& sign() const { return sign_; }

  private:
    void showProgress();

    std::vector<Item> items_;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<plat::ImageView> receive_;
    std::shared_ptr<plat::ImageView> line1_;
    std::shared_ptr<plat::ImageView> delivery_;
    std::shared_ptr<plat::ImageView> line2_;
    std::shared_ptr<plat::ImageView> sign_;
    std::optional<std::string> orderno_;
    std::optional<std::string> linkMan_;
    std::optional<std::string> tel_;
    std::optional<std::string> address_;
    std::optional<std::string> status_;
};
