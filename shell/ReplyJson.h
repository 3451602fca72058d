#pragma once
// How the screens read the courier server's reply text: JSON over its UTF-8 bytes, where a text that
// is not JSON counts as an object with no values, and a member of the wrong kind counts as missing
// (a number stands for its decimal text).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class ReplyJson {
  public:
    using Json = nlohmann::json;

    // The reply as JSON; an empty object, after the log line of a failed parse, when it is not JSON.
    static Json parse(const std::string& reply);
    // The member as text: a text as it is, a number as its decimal text; none otherwise.
    static std::optional<std::string> text(const Json& object, const std::string& key);
    // The member as text, "" when missing.
    static std::string textOrEmpty(const Json& object, const std::string& key);
    // The member when it is an object; none otherwise.
    static const Json* object(const Json& object, const std::string& key);
    // The member when it is an array; none otherwise.
    static const Json* array(const Json& object, const std::string& key);
};
