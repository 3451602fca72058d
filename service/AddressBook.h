/*
 * Defines the address record, which the JSON writer turns into ten members from id to addressType,
 * in that order; the inherited phoneKey is not among them.
 */
#pragma once
// One address of a customer; id is shared with the server and with the local table.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct AddressBook : BaseReq {
    RecordText id = "";
    RecordText customer = "";
    RecordText linkMan = "";
    RecordText province = "";
    RecordText city = "";
    RecordText county = "";
    RecordText address = "";
    RecordText tel = "";
    // Unlike the other fields, flag starts as "1", so a new address is written with "flag":"1"
    // unless a screen changes it.
    RecordText flag = "1";
    RecordText addressType = "";

    static constexpr auto ownFields() {
        return std::make_tuple(
            recordField("id", &AddressBook::id), recordField("customer", &AddressBook::customer),
            recordField("linkMan", &AddressBook::linkMan), recordField("province", &AddressBook::province),
            recordField("city", &AddressBook::city), recordField("county", &AddressBook::county),
            recordField("address", &AddressBook::address), recordField("tel", &AddressBook::tel),
            recordField("flag", &AddressBook::flag), recordField("addressType", &AddressBook::addressType));
    }
};
