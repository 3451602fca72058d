#pragma once
// A sender-address row, also used for the order list: a name, a telephone number, an address line, the
// default mark and a status word, all filled by the screen. Its look comes from the interface file named
// after the class, which is also its reuse identifier. The status word starts hidden; only the order
// list shows it. The address line takes the rest of the row below the name, whatever height the list
// gives its rows, so that a long address shows whole in more lines (see Label::minimumFontSize).

#include <memory>

#include "platform/ui/Label.h"
#include "shell/FittedTableViewCell.h"

class AddressTableViewCell : public FittedTableViewCell {
  public:
    static constexpr char kIdentifier[] = "AddressTableViewCell";

    AddressTableViewCell();

    void layoutSubviews() override;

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
