/*
 * Defines the complaint request, written as seven members ending with the nested address; the
 * inherited phoneKey is not written.
 */
#pragma once
// Request of the service "Complaint": a complaint or a suggestion.

#include <memory>
#include <tuple>

#include "service/AddressBook.h"
#include "service/BaseReq.h"
#include "service/RecordField.h"

struct ComplaintReq : BaseReq {
    RecordText customer = "";
    RecordText billcode = "";
    RecordText content = "";
    RecordText opType = "";
    RecordText tel = "";
    RecordText complaintType = "";
    // Written last. Left null it becomes "addressBook":null; otherwise it is an object of the
    // address's own fields, as AppOrder writes its address.
    std::shared_ptr<AddressBook> addressBook;

    static constexpr auto ownFields() {
        return std::make_tuple(
            recordField("customer", &ComplaintReq::customer),
            recordField("billcode", &ComplaintReq::billcode), recordField("content", &ComplaintReq::content),
            recordField("opType", &ComplaintReq::opType), recordField("tel", &ComplaintReq::tel),
            recordField("complaintType", &ComplaintReq::complaintType),
            recordField("addressBook", &ComplaintReq::addressBook));
    }
};
