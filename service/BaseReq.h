#pragma once
// Common base of the request records (all but SenderAddressBookReq) and of AddressBook and AppOrder.
// Its phoneKey is never written: a record writes only the fields its own class declares.

#include <tuple>

#include "BuildSettings.h"
#include "service/RecordField.h"

struct BaseReq {
    RecordText phoneKey = build_settings::kPhoneKey;

    static constexpr auto ownFields() { return std::make_tuple(recordField("phoneKey", &BaseReq::phoneKey)); }
};
