#pragma once
// The complaint form: a logged-in customer complains about a parcel, naming its waybill, a contact
// phone, the recipient and the recipient's address. The checks run in a fixed order, one alert at a
// time; an accepted complaint closes the form, anything else leaves it open with everything typed.
//
// The area field opens the area picker on every other start of its editing, so that after a choice
// the customer can still correct the text by hand; the toggle is shared by every complaint form of
// the run.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "service/AddressBook.h"
#include "service/ComplaintReq.h"
#include "shell/CurViewController.h"
#include "shell/LocateMe.h"
#include "shell/PassValueDelegate.h"

class ComplainViewController : public CurViewController, public PassValueDelegate {
  public:
    // Lift steps of the fields and of the text view; the rest positions after editing.
    static constexpr long kFieldStep = 15;
    static constexpr long kTextStep = 20;
    static constexpr double kFieldRestTop = 64;
    static constexpr double kTextRestTop = 65;

    ComplainViewController();

    void viewDidLoad() override;
    void back();
    void didLeaveScreenStack() override { locateMe_.stop(); }
    void passValue(const std::string& value) override;
    void doBegin(plat::Control& sender);
    // The locate control: from now on every position fix fills the area and street fields.
    void chooseArea(plat::Control& sender);
    void onclick(plat::Control& sender);
    void mcallback(const std::string& reply) override;

    static bool isTel(const std::string& text);
    static bool isMailNO(const std::string& text);

    void textFieldDidBeginEditing(plat::TextField& field) override;
    void textFieldDidEndEditing(plat::TextField& field) override;
    void textViewDidBeginEditing(plat::TextView& textView) override;
    void textViewDidEndEditing(plat::TextView& textView) override;

    // The picker toggle: set while the last start of editing of an area field opened the picker.
    static bool pickerToggle();
    static void setPickerToggleForTesting(bool set);

    const std::shared_ptr<ComplaintReq>& complaintreq() const { return complaintreq_; }
    const std::string& customer() const { return customer_; }

  private:
    LocateMe locateMe_;
    // The area text of the last locate-me result.
    std::string addressString_;
    std::shared_ptr<ComplaintReq> complaintreq_;
    std::shared_ptr<AddressBook> addressbook_;
    std::string billcodeString_;
    std::string tellString_;
    std::string linkManString_;
    std::string phoneString_;
    std::string areaString_;
    std::string detailString_;
    std::string complainString_;
    std::string customer_;

    std::shared_ptr<plat::ScrollView> scrollview_;
    std::shared_ptr<plat::TextField> billcode_;
    std::shared_ptr<plat::TextField> tell_;
    std::shared_ptr<plat::TextField> linkMan_;
    std::shared_ptr<plat::TextField> phone_;
    std::shared_ptr<plat::TextField> area_;
    std::shared_ptr<plat::TextField> detail_;
    std::shared_ptr<plat::TextView> complain_;
};
