#pragma once
// What the account forms (registration, password reset, profile changes) share: the password pattern
// the server also enforces, and telling a reply that never came from the server apart from a refusal.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

class AccountForm {
  public:
    static bool isPassword(std::string_view text);

    // True for the client's stand-in for a failed transfer and for text that is not JSON: neither says
    // anything about the account, so the form shows its general failure rather than a verdict.
    static bool transferFailed(const std::string& reply);
    // The server's verdict in a reply: its "code" when that is a text. A reply without one (an error
    // page's JSON, a code written as a number) is no verdict, only a failed transfer.
    static std::optional<std::string> answerCode(const plat::Json::Value& reply);
};
