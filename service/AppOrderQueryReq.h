#pragma once
// Request of the service "AppOrderQuery": orders between two days, or one by number.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct AppOrderQueryReq : BaseReq {
    RecordText customer = "";
    RecordText startDate = "";
    RecordText endDate = "";
    RecordText orderno = "";

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("customer", &AppOrderQueryReq::customer),
                               recordField("startDate", &AppOrderQueryReq::startDate),
                               recordField("endDate", &AppOrderQueryReq::endDate),
                               recordField("orderno", &AppOrderQueryReq::orderno));
    }
};
