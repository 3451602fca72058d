/*
 * Defines the pick-up order record, written as five members with addressBook first.
 */
#pragma once
// A pick-up order.

#include <memory>
#include <tuple>

#include "service/AddressBook.h"
#include "service/BaseReq.h"
#include "service/RecordField.h"

struct AppOrder : BaseReq {
    // A null pointer is written as JSON null; a set one becomes a nested object of the address's
    // ten fields.
    std::shared_ptr<AddressBook> addressBook;
    RecordText customer = "";
    RecordText remark = "";
    RecordText status = "";
    RecordText orderno = "";

    static constexpr auto ownFields() {
        return std::make_tuple(
            recordField("addressBook", &AppOrder::addressBook), recordField("customer", &AppOrder::customer),
            recordField("remark", &AppOrder::remark), recordField("status", &AppOrder::status),
            recordField("orderno", &AppOrder::orderno));
    }
};
