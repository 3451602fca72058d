#include "platform/foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plat {

// Measured with a loop because the library builds, copies and destroys values recursively: a reply
// nested a hundred thousand levels overflows the stack. Brackets inside strings do not count; for text
// the library accepts this is exactly its nesting.
std::size_t Json::nestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<Json::Value> Json::parse(std::string_view text) {
    if (nestingDepth(text) > kMaxDepth) return std::nullopt;
    Value value = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!value.is_object() && !value.is_array()) return std::nullopt;  // includes "discarded" (not JSON)
    return value;
}

const Json::Value* Json::member(const Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> Json::text(const Value& object, std::string_view key) {
    const Value* value = member(object, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer() || value->is_number_unsigned()) return value->dump();
    if (value->is_number_float()) {
        double number = value->get<double>();
        // A whole number reads without a fraction, as the platform writes it.
        if (std::isfinite(number) && std::fabs(number) < 1e15 && number == std::trunc(number)) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", number);
            return std::string(buffer);
        }
        return value->dump();
    }
    return std::nullopt;
}

const Json::Value& Json::rows(const Value& object, std::string_view key) {
    static const Value empty = Value::array();
    const Value* value = member(object, key);
    return value != nullptr && value->is_array() ? *value : empty;
}

}  // namespace plat
