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
    // The rows of a list member, last first, leaving out those that are not objects (they could only
    // make empty rows); none when the member is not a list.
    static std::vector<const Json*> objectRowsLastFirst(const Json& object, const std::string& key);
    // The rows of the list member `listKey` that are objects with a non-empty text under `rowKey`, in
    // the reply's order. Anything else in the list is no row: stored, it would be a row keyed by nothing.
    static std::vector<const Json*> keyedRows(const Json& object, const std::string& listKey,
                                              const std::string& rowKey);
};
