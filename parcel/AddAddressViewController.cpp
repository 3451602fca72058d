/*
 * Adds a new sender address from the form: onclick reads and checks the fields, addaddress writes
 * the row to the local sender table, first demoting any earlier default on the server when the new
 * one is to be default, and then the address is sent with "add". The send's outcome decides
 * between popping to the list and reloading the book. flag_ holds "1" or "0" for whether the new
 * address is the default; viewDidLoad starts it at "0" and switchArea sets it from the switch.
 */
#include "parcel/AddAddressViewController.h"

#include "parcel/TimeStampNumber.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Switch.h"

PLAT_REGISTER_CLASS(AddAddressViewController)

namespace {
constexpr char kAddFailed[] = "地址添加失败，请稍后再试!";
}

AddAddressViewController::AddAddressViewController() : AddressFormViewController(pickerToggle()) {
    bindAction("switchArea:", [this](plat::Control& sender) { switchArea(sender); });
    bindAction("onclick:", [this](plat::Control& sender) { onclick(sender); });
}

// One bool shared by every instance and handed to the base form by reference, so its state carries
// from one form to the next.
bool& AddAddressViewController::pickerToggle() {
    static bool toggle = false;
    return toggle;
}

void AddAddressViewController::viewDidLoad() {
    CurViewController::viewDidLoad();
    loadForm("新增地址");
    flag_ = "0";
    type_ = SenderAddressTable::kSenderType;
}

void AddAddressViewController::switchArea(plat::Control& sender) {
    auto* toggle = dynamic_cast<plat::Switch*>(&sender);
    // Any sender that is not a Switch, or a switch that is off, sets "0".
    flag_ = toggle != nullptr && toggle->isOn() ? "1" : "0";
}

void AddAddressViewController::onclick(plat::Control&) {
    readFields();
    // Set before the checks, so each tap gets a new number even when the checks fail.
    num_ = TimeStampNumber::make();
    if (!checkFields()) return;
    if (!bookKnown()) {
        showAlert(kAddFailed);
        return;
    }
    // Stops on a duplicate or when demoting the old default fails.
    if (!addaddress()) return;

    AddressBook address = fieldsAddress();
    Outcome outcome = send("add", "add", address);
    if (outcome == Outcome::Accepted) {
        showAlert("地址添加成功!");
        popToList();
        return;
    }
    // An outcome that is neither accepted nor refused shows no alert but still reloads.
    if (outcome == Outcome::Refused) showAlert(kAddFailed);
    // The new row is in the local book already, and the server may have kept the address or not.
    reloadBook();
}

bool AddAddressViewController::addaddress() {
    if (!SenderAddressTable::hasAny(customer_, type_)) {
        // The first address of this type becomes the default whatever the switch says.
        flag_ = "1";
    } else {
        if (SenderAddressTable::hasDuplicate(fieldsRow(), std::nullopt)) {
            showAlert("地址重复...");
            return false;
        }
        // The old default is looked up only when the new address is to be the default.
        auto previous = flag_ == "1" ? SenderAddressTable::defaults(customer_, type_) : std::nullopt;
        if (previous && !previous->empty()) {
            AddressBook old = newAddress();
            old.flag = "0";
            // An update that marks the previous default as not default, using that row's num as
            // its id.
            old.id = previous->front().num;
            Outcome outcome = send("upd", "upd", old);
            if (outcome != Outcome::Accepted) {
                // Going on would leave two defaults; the customer can save again.
                if (outcome == Outcome::Refused) {
                    showAlert(kAddFailed);
                    reloadBook();
                }
                return false;
            }
            (void)SenderAddressTable::clearDefaults(customer_, type_, std::nullopt);
        }
    }
    // A failed insert is not reported: the server still gets the address.
    (void)SenderAddressTable::insert(fieldsRow());
    // True lets onclick go on to send the add.
    return true;
}
