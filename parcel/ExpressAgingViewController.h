#pragma once
// The delivery-time query: a sender area and a destination area chosen with the area picker, sent as
// province and city each, and the server's answer shown as "时效:<time>". No login is needed.

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "service/ExpressAgingQueryReq.h"
#include "shell/CurViewController.h"
#include "shell/PassValueDelegate.h"

class ExpressAgingViewController : public CurViewController, public PassValueDelegate {
  public:
    // The picker's tags for the two fields.
    static constexpr char kSenderTag[] = "A";
    static constexpr char kDestinationTag[] = "B";

    ExpressAgingViewController();

    void viewDidLoad() override;
    // Closes the stack the screen is on, whether it was pushed over the tools menu or opened on its own.
    void back();
    void sendAreaClick(plat::Control& sender);
    void destinationClick(plat::Control& sender);
    void passValue(const std::string& value) override;
    void onclick(plat::Control& sender);
    void mcallback(const std::string& reply) override;

    const std::shared_ptr<plat::TextField>& sendEdit() const { return sendEdit_; }
    const std::shared_ptr<plat::TextField>& destinationEdit() const { return destinationEdit_; }
    const std::shared_ptr<plat::Label>& result() const { return result_; }

  private:
    void openPicker(const std::string& tag);

    std::shared_ptr<ExpressAgingQueryReq> expressagingqueryreq_;
    std::string sendString_;
    std::string destinationString_;
    std::string pkey_;
    std::shared_ptr<plat::TextField> sendEdit_;
    std::shared_ptr<plat::TextField> destinationEdit_;
    std::shared_ptr<plat::Label> result_;
};
