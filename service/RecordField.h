#pragma once
// How a record lists the fields its own class declares: a static ownFields() returns one RecordField per
// field, in declaration order. The JSON writer walks that list, so the list is the written order and a
// base class's fields are never written unless the record lists them itself.

#include <optional>
#include <string>
#include <tuple>

// A text field of a record. Records start with "" (or their own default); a screen may set none, which
// is written as JSON null.
using RecordText = std::optional<std::string>;

template <class Owner, class Value>
struct RecordField {
    const char* name;
    Value Owner::*member;
};

template <class Owner, class Value>
constexpr RecordField<Owner, Value> recordField(const char* name, Value Owner::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = requires {
    T::ownFields();
};
