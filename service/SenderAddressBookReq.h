#pragma once
// Request of the service "SenderAddressBook". Not a BaseReq: it declares and sends its own phoneKey.

#include <memory>
#include <tuple>

#include "service/AddressBook.h"
#include "service/RecordField.h"

struct SenderAddressBookReq {
    RecordText customer = "";
    RecordText opType = "";
    RecordText phoneKey = "";
    std::shared_ptr<AddressBook> addressBooks;

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("customer", &SenderAddressBookReq::customer),
                               recordField("opType", &SenderAddressBookReq::opType),
                               recordField("phoneKey", &SenderAddressBookReq::phoneKey),
                               recordField("addressBooks", &SenderAddressBookReq::addressBooks));
    }
};
