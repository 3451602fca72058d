#pragma once
// Base of every feature screen that is presented or pushed. Whenever its view loads or comes back into
// view it becomes the HTTP client's reply delegate, so the reply to a request always reaches the screen
// the user is looking at. Return in a text field, or a typed line break in a text view, closes the
// keyboard.
//
// The signer and the client are the process-wide objects; the screen refers to them and never owns
// them. The client keeps its delegate alive, so a screen must be held by a std::shared_ptr (screens
// always are) by the time its view loads.
//
// A feature screen in outline (its layout in Bund.bundle/nibs/LoginViewController.json, which must fill
// every outlet the screen binds):
//
//   LoginViewController::LoginViewController() {           // outlets and actions the file binds by name
//       bindOutlet("nameEdit", nameEdit_);
//       bindAction("lgIn:", [this](plat::Control& sender) { lgIn(sender); });
//   }
//   void LoginViewController::viewDidLoad() {
//       CurViewController::viewDidLoad();                   // takes the reply role first
//       ScreenWidth::fit(*view());
//       CustomBarButtonItem::setScreenChrome(*this, "登陆", [this] { back(); });
//   }
//   void LoginViewController::lgIn(plat::Control&) {
//       if (nameEdit_->text().empty()) {
//           showAlert("请输入手机号码！");                 // no title, one "OK"
//           return;
//       }
//       send(*appUserReq_, "AppUser");                      // the reply arrives before send returns
//   }
//   void LoginViewController::mcallback(const std::string& reply) { ... }
//   PLAT_REGISTER_CLASS(LoginViewController)                // in the .cpp

#include <string>
#include <string_view>

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "service/PubFunction.h"
#include "service/curProtocol.h"
#include "service/kxCurl.h"

class CurViewController : public plat::ViewController,
                          public curProtocol,
                          public plat::TextFieldDelegate,
                          public plat::TextViewDelegate {
  public:
    using plat::ViewController::ViewController;
    ~CurViewController() override;

    // Subclasses run the base's first in their own.
    void viewDidLoad() override;
    void initkx();
    void didReceiveMemoryWarning() override;
    bool textFieldShouldReturn(plat::TextField& textField) override;
    bool shouldChangeTextInRange(plat::TextView& textView, plat::TextRange range,
                                 const std::string& replacement) override;
    // Subclasses that override it run the base's.
    void viewDidAppear(bool animated) override;

    // A screen that sends no request ignores replies.
    void mcallback(const std::string& reply) override;

    // The "code" of a reply the server accepted.
    static constexpr char kSuccessCode[] = "1000";

    // The plain notice of a screen: an alert with an empty title, the one button "OK" and no delegate.
    static void showAlert(std::string message);

  protected:
    // Signs the record for the service and sends it; the reply reaches mcallback before this returns.
    // False, and nothing sent, when the record gives no JSON text.
    template <JsonRecord R>
    bool send(const R& record, std::string_view serviceCode) {
        return sendText(mpubfun_->stringFormObject(record), serviceCode);
    }
    // The same for a request text already made (one spliced together by hand).
    bool sendText(const std::string& json, std::string_view serviceCode);

    PubFunction* mpubfun_ = nullptr;
    kxCurl* kxcurl_ = nullptr;
};
