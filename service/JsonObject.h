#pragma once
// The record-to-JSON writer. A record becomes an object with one member per field that its own class
// declares (RecordField.h), in declaration order, alone or nested alike. Texts are written as RFC 8259
// strings with the solidus escaped as "\/" and characters beyond ASCII written as themselves.

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>

#include "service/RecordField.h"

enum JSONWritingOptions : unsigned {
    JSONWritingPrettyPrinted = 1u << 0,
};

class JsonObject {
  public:
    using Data = nlohmann::ordered_json;

    template <JsonRecord R>
    static Data getObjectData(const R& record) {
        Data object = Data::object();
        std::apply(
            [&](const auto&... field) {
                ((object[field.name] = getObjectInternal(record.*(field.member))), ...);
            },
            R::ownFields());
        return object;
    }

    template <class V>
    static Data getObjectInternal(const V& value) {
        if constexpr (std::is_same_v<V, Data> || std::is_same_v<V, std::nullptr_t> ||
                      std::is_arithmetic_v<V> || std::is_convertible_v<const V&, std::string>) {
            return Data(value);
        } else if constexpr (JsonRecord<V>) {
            return getObjectData(value);
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            return value.has_value() ? getObjectInternal(*value) : Data(nullptr);
        } else if constexpr (requires {
                                 value.get();
                                 *value;
                             }) {
            return value ? getObjectInternal(*value) : Data(nullptr);
        } else if constexpr (requires { typename V::mapped_type; }) {
            Data object = Data::object();
            for (const auto& [key, element] : value) object[key] = getObjectInternal(element);
            return object;
        } else {
            Data array = Data::array();
            for (const auto& element : value) array.push_back(getObjectInternal(element));
            return array;
        }
    }

    // The UTF-8 JSON text of the record; pretty-printed when options hold JSONWritingPrettyPrinted.
    template <JsonRecord R>
    static std::string getJSON(const R& record, unsigned options) {
        return write(getObjectData(record), options);
    }

    static std::string write(const Data& value, unsigned options);
};
