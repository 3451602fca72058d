/*
 * Checks shared by the account forms. It tests a typed password against the pattern, tells a reply
 * that failed in transfer from a server verdict, and reads the code out of a reply. For a
 * complaint or suggestion reply, it either shows the accepted notice and closes the form, or shows
 * the refused notice.
 */
#include "account/AccountForm.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "service/kxCurl.h"
#include "shell/CurViewController.h"
#include "shell/ReplyJson.h"

bool AccountForm::isPassword(std::string_view text) {
    // The pattern must match the whole text, so "abc123" passes while "abc12" (five characters)
    // and "abc-123" (a hyphen) fail.
    return plat::Regex::wholeMatch("^[a-zA-Z0-9]{6,12}$", text);
}

std::optional<std::string> AccountForm::answerCode(const plat::Json::Value& reply) {
    const plat::Json::Value* code = plat::Json::member(reply, "code");
    // A code sent as a number, as in {"code": 8005}, lands here and yields no verdict.
    if (code == nullptr || !code->is_string()) return std::nullopt;
    return code->get<std::string>();
}

bool AccountForm::transferFailed(const std::string& reply) {
    return reply == kxCurl::kFailureReply || !plat::Json::parse(reply).has_value();
}

void AccountForm::answerComplaint(plat::ViewController& form, const std::string& reply, std::string accepted,
                                  std::string refused) {
    if (ReplyJson::textOrEmpty(ReplyJson::parse(reply), "code") == CurViewController::kSuccessCode) {
        CurViewController::showAlert(std::move(accepted));
        form.dismissViewControllerAnimated(true);
        return;
    }
    CurViewController::showAlert(std::move(refused));
}
