#pragma once
// The feedback form: a logged-in customer sends a suggestion with a name and a contact phone. Built
// like the complaint form, with fewer inputs; only the suggestion text lifts above the keyboard.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "service/AddressBook.h"
#include "service/ComplaintReq.h"
#include "shell/CurViewController.h"

class FeedbackViewController : public CurViewController {
  public:
    static constexpr long kTextStep = 30;
    static constexpr double kTextRestTop = 65;

    FeedbackViewController();

    void viewDidLoad() override;
    void back();
    void onclick(plat::Control& sender);
    void mcallback(const std::string& reply) override;

    static bool isTel(const std::string& text);

    void textViewDidBeginEditing(plat::TextView& textView) override;
    void textViewDidEndEditing(plat::TextView& textView) override;

    const std::shared_ptr<ComplaintReq>& complaintreq() const { return complaintreq_; }

  private:
    std::shared_ptr<ComplaintReq> complaintreq_;
    std::shared_ptr<AddressBook> addressbook_;
    std::string nameString_;
    std::string tellString_;
    std::string feedbackString_;
    std::string customer_;

    std::shared_ptr<plat::TextField> nameEdit_;
    std::shared_ptr<plat::TextField> tellEdit_;
    std::shared_ptr<plat::TextView> feedbackEdit_;
    std::shared_ptr<plat::ScrollView> scrollview_;
};
