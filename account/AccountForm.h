#pragma once
// What the account forms (registration, password reset, profile changes, complaint, feedback) share: the
// password pattern the server also enforces, telling a reply that never came from the server apart from
// a refusal, and what a complaint or a suggestion makes of its reply.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

class AccountForm {
  public:
    static bool isPassword(std::string_view text);

    // True for the client's stand-in for a failed transfer and for text that is not JSON: neither says
    // anything about the account, so the form shows its general failure rather than a verdict.
    static bool transferFailed(const std::string& reply);
    // The server's verdict in a reply: its "code" when that is a text. A reply without one (an error
    // page's JSON, a code written as a number) is no verdict, only a failed transfer.
    static std::optional<std::string> answerCode(const plat::Json::Value& reply);

    // The reply to a complaint or a suggestion: when the server accepted it, the notice `accepted` and the
    // form closes; anything else, the notice `refused`, and the form stays open with everything typed.
    static void answerComplaint(plat::ViewController& form, const std::string& reply, std::string accepted,
                                std::string refused);
};
