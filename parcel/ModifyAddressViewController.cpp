/*
 * Implements the address edit screen. The constructor binds the default switch and the two button
 * actions, setRow stores the tapped row's values, and viewDidLoad copies them into the fields.
 * onclick validates the fields and checks the book is known and the address isn't a duplicate.
 * When the address becomes the default, it first takes the flag from the previous default, then
 * saves locally and sends the change. Every request goes through send, and its Outcome decides
 * between leaving the screen, alerting and reloading the book.
 */
#include "parcel/ModifyAddressViewController.h"

#include "platform/ui/ClassRegistry.h"
#include "shell/CustomBarButtonItem.h"

PLAT_REGISTER_CLASS(ModifyAddressViewController)

namespace {
constexpr char kChangeFailed[] = "数据修改失败，请稍后再试!";
}

// The form base gets the one static toggle that all edit screens share.
ModifyAddressViewController::ModifyAddressViewController() : AddressFormViewController(pickerToggle()) {
    bindOutlet("switchFlag", switchFlag_);
    bindAction("switchAddress:", [this](plat::Control& sender) { switchAddress(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

bool& ModifyAddressViewController::pickerToggle() {
    static bool toggle = false;
    return toggle;
}

void ModifyAddressViewController::setRow(const SenderAddressRow& row) {
    nameString_ = row.linkMan;
    tellString_ = row.tell;
    areaString_ = row.area;
    detailString_ = row.detail;
    num_ = row.num;
    type_ = row.type;
    flag_ = row.flag;
}

void ModifyAddressViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    loadForm("修改地址");
    CustomBarButtonItem::setRightItemWithTarget(
        navigationItem(), this, "delClick", [this](plat::Control&) { delClick(); }, "删除");
    name_->setText(nameString_);
    tell_->setText(tellString_);
    area_->setText(areaString_);
    detail_->setText(detailString_);
    // Only the text "1" turns the switch on; any other flag shows it off.
    switchFlag_->setOn(flag_ == "1");
}

// The flag is kept as the text "1" or "0", the form that viewDidLoad reads and onclick tests.
void ModifyAddressViewController::switchAddress(plat::Control&) { flag_ = switchFlag_->isOn() ? "1" : "0"; }

void ModifyAddressViewController::onclick(plat::Control&) {
    readFields();
    if (!checkFields()) return;
    if (!bookKnown()) {
        showAlert(kChangeFailed);
        return;
    }

    if (SenderAddressTable::hasDuplicate(fieldsRow(), num_)) {
        showAlert("地址重复...");
        return;
    }
    // Defaults are looked up only when this save makes the address the default. Otherwise previous
    // is empty and the flag step is skipped.
    auto previous = flag_ == "1" ? SenderAddressTable::defaults(customer_, type_) : std::nullopt;
    if (previous && !previous->empty()) {
        AddressBook old = newAddress();
        old.flag = "0";
        // The request that clears the old default is a fresh address with flag "0", whose id is
        // the first previous default's number.
        old.id = previous->front().num;
        Outcome outcome = send("upda", "upd", old);
        if (outcome != Outcome::Accepted) {
            // Going on would leave two defaults; the customer can save again.
            if (outcome == Outcome::Refused) {
                showAlert("地址修改失败，请稍后再试!");
                reloadBook();
            }
            return;
        }
        (void)SenderAddressTable::clearDefaults(customer_, type_, num_);
    }
    // A failed update is not reported: the server still gets the change.
    (void)SenderAddressTable::update(fieldsRow());

    AddressBook address = fieldsAddress();
    // This is sent after the local row is updated, so the table already holds the new values
    // whatever the outcome.
    Outcome outcome = send("updb", "upd", address);
    if (outcome == Outcome::Accepted) {
        showAlert("地址修改成功!");
        popToList();
        return;
    }
    // Any outcome but Accepted reloads the book, while only Refused also alerts.
    if (outcome == Outcome::Refused) showAlert(kChangeFailed);
    // The row holds the new values and the server may hold the old ones, with or without the flag.
    reloadBook();
}

void ModifyAddressViewController::delClick() {
    AddressBook address = newAddress();
    // The delete names the address only by its number in the id.
    address.id = num_;
    Outcome outcome = send("del", "del", address);
    // The local row is removed only once the server accepts. An outcome that is neither Accepted
    // nor Refused leaves the screen as it is, with no alert.
    if (outcome == Outcome::Accepted) {
        (void)SenderAddressTable::remove(num_);
        popToList();
    } else if (outcome == Outcome::Refused) {
        showAlert("数据删除失败，请稍后再试!");
        // A lost reply may hide a delete that the server did.
        reloadBook();
    }
}
