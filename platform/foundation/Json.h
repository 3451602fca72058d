#pragma once
// Reading JSON replies. Members keep their order. Like the platform's reader, only an object or an
// array counts as JSON at the top level; anything that fails to read is a missing value, never an
// exception.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class Json {
  public:
    using Value = nlohmann::ordered_json;

    // The deepest nesting of objects and arrays a reply may have (real replies nest 4 levels).
    static constexpr std::size_t kMaxDepth = 64;

    // Anything nesting deeper than kMaxDepth is not JSON here, never read by the library.
    static std::optional<Value> parse(std::string_view text);
    // The deepest nesting of objects and arrays in a text, found without recursion; strings skipped.
    static std::size_t nestingDepth(std::string_view text);

    // The member `key` of an object; nullptr when `object` is not an object or has no such member.
    static const Value* member(const Value& object, std::string_view key);
    // A member read as text: a string as it is, a number as its decimal text (1000 -> "1000",
    // 2.5 -> "2.5", 3.0 -> "3"); any other kind, or no member, is missing.
    static std::optional<std::string> text(const Value& object, std::string_view key);
    // A member read as a list of rows: an array as it is; anything else is an empty list.
    static const Value& rows(const Value& object, std::string_view key);
};

}  // namespace plat
