#pragma once
// How the screens read the courier server's reply text: JSON over its UTF-8 bytes, where a text that
// is not JSON is logged and counts as an object with no values, and a member of the wrong kind counts
// as missing (a number stands for its decimal text).

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

class ReplyJson {
  public:
    using Json = plat::Json::Value;

    // The reply as JSON; an empty object, after the log line of a failed parse, when it is not JSON.
    static Json parse(const std::string& reply);
    // The member as text, "" when missing.
    static std::string textOrEmpty(const Json& object, const std::string& key);
    // The member when it is an object; nullptr otherwise.
    static const Json* object(const Json& object, const std::string& key);
    // The rows of a list, last first (the servers list oldest first; the screens show and store the
    // newest first); none when `list` is not a list. Elements that are not objects are left out (they
    // could only make empty rows), and with a `rowKey` so are those without a non-empty text under it:
    // stored, such a row would be keyed by nothing.
    static std::vector<const Json*> rowsLastFirst(const Json& list, const std::string& rowKey = {});
};
