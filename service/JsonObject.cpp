/*
 * Serializes an nlohmann ordered_json value to text by hand. writeValue dispatches on type, hands
 * strings to writeString and numbers to writeNumber, and recurses into objects and arrays, passing
 * the nesting level used for indentation in pretty mode. Because the value is ordered, members
 * come out in insertion order.
 */
#include "service/JsonObject.h"

#include <charconv>
#include <cmath>

namespace {

void writeString(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            // The solidus is escaped as "\/", which JSON permits but does not require.
            case '/':
                out += "\\/";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0x0f];
                    out += kHex[c & 0x0f];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, const JsonObject::Data& value) {
    char buffer[32];
    std::to_chars_result result{};
    // Unsigned is tested first because nlohmann's is_number_integer is also true for unsigned
    // values. The double overload of to_chars writes the shortest text that reads back to the same
    // value.
    if (value.is_number_unsigned()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::int64_t>());
    } else if (std::isfinite(value.get<double>())) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    } else {
        out += "null";  // JSON has no infinities
        return;
    }
    out.append(buffer, result.ptr);
}

void writeIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void writeValue(std::string& out, const JsonObject::Data& value, bool pretty, int level) {
    using Type = JsonObject::Data::value_t;
    switch (value.type()) {
        case Type::null:
        case Type::discarded:
            out += "null";
            return;
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Type::string:
            writeString(out, value.get_ref<const std::string&>());
            return;
        case Type::number_integer:
        case Type::number_unsigned:
        case Type::number_float:
            writeNumber(out, value);
            return;
        // Binary data has no JSON form and is written as null, like discarded values.
        case Type::binary:
            out += "null";
            return;
        case Type::object:
        case Type::array:
            break;
    }
    const bool isObject = value.is_object();
    out += isObject ? '{' : '[';
    if (pretty) out += '\n';
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += pretty ? ",\n" : ",";
        first = false;
        if (pretty) writeIndent(out, level + 1);
        if (isObject) {
            writeString(out, it.key());
            // Pretty mode puts a space on both sides of the colon and indents two spaces per
            // level. So {"a":1} becomes "{", a newline, two spaces, "a" : 1, a newline and "}".
            out += pretty ? " : " : ":";
        }
        writeValue(out, *it, pretty, level + 1);
    }
    if (pretty) {
        out += '\n';
        writeIndent(out, level);
    }
    out += isObject ? '}' : ']';
}

}  // namespace

std::string JsonObject::write(const Data& value, unsigned options) {
    std::string out;
    writeValue(out, value, (options & JSONWritingPrettyPrinted) != 0, 0);
    return out;
}
