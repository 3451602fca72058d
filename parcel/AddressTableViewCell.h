#pragma once
// A row of the sender address book (and of the order list): contact, phone, address, the default
// mark and a status line. Every label is set from outside; its look comes from the interface file
// named after the class, which is also its reuse identifier.

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class AddressTableViewCell : public plat::TableViewCell {
  public:
    static constexpr char kIdentifier[] = "AddressTableViewCell";

    AddressTableViewCell();

    const std::shared_ptr<plat::Label>& name() const { return name_; }
    const std::shared_ptr<plat::Label>& tel() const { return tel_; }
    const std::shared_ptr<plat::Label>& address() const { return address_; }
    const std::shared_ptr<plat::Label>& mr() const { return mr_; }
    const std::shared_ptr<plat::Label>& status() const { return status_; }

  private:
    std::shared_ptr<plat::Label> name_;
    std::shared_ptr<plat::Label> tel_;
    std::shared_ptr<plat::Label> address_;
    std::shared_ptr<plat::Label> mr_;
    std::shared_ptr<plat::Label> status_;
};
