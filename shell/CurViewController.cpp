/*
 * Connects feature screens to the process-wide signer and HTTP client. Each load and each
 * appearance registers the screen as the client's reply delegate. send and sendText turn a record
 * or a prepared text into a signed request.
 */
#include "shell/CurViewController.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

CurViewController::~CurViewController() = default;

void CurViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    initkx();
}

void CurViewController::initkx() {
    mpubfun_ = &PubFunction::mpubFun();
    kxcurl_ = &kxCurl::mkxCurl();
    // The lock is empty when no shared_ptr owns the screen; in that case the screen is not
    // registered.
    std::shared_ptr<plat::Object> self = weak_from_this().lock();
    if (!self) {
        // Without an owner the client could not keep this screen alive while it is the delegate.
        plat::Log::line("CurViewController: a screen not held by a shared_ptr cannot take the replies");
        return;
    }
    // The aliasing constructor shares ownership with self while pointing at the curProtocol base,
    // so the client's hold keeps the whole screen alive.
    kxcurl_->setMdelegate(std::shared_ptr<curProtocol>(self, static_cast<curProtocol*>(this)));
}

void CurViewController::didReceiveMemoryWarning() { plat::ViewController::didReceiveMemoryWarning(); }

bool CurViewController::textFieldShouldReturn(plat::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

bool CurViewController::shouldChangeTextInRange(plat::TextView& textView, plat::TextRange range,
                                                const std::string& replacement) {
    (void)range;
    // Only a replacement that is exactly one line break closes the keyboard; a pasted text that
    // contains one is accepted.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void CurViewController::viewDidAppear(bool animated) {
    plat::ViewController::viewDidAppear(animated);
    // Registering on every appearance takes the reply role back from any screen that held it in
    // the meantime.
    initkx();
}

void CurViewController::mcallback(const std::string& reply) { (void)reply; }

void CurViewController::showAlert(std::string message) {
    std::make_shared<plat::AlertView>("", std::move(message), nullptr, "OK")->show();
}

bool CurViewController::sendText(const std::string& json, std::string_view serviceCode) {
    // Empty JSON sends nothing and returns false.
    if (json.empty()) return false;
    kxcurl_->getHtml(mpubfun_->encodeURL(json, serviceCode));
    return true;
}
