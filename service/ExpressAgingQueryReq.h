#pragma once
// Request of the service "ExpressAgingQuery": delivery time between two areas.
// "senderPorvince" is the member name the server reads; do not correct its spelling.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct ExpressAgingQueryReq : BaseReq {
    RecordText senderPorvince = "";
    RecordText senderCity = "";
    RecordText destinationProvince = "";
    RecordText destinationCity = "";

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("senderPorvince", &ExpressAgingQueryReq::senderPorvince),
                               recordField("senderCity", &ExpressAgingQueryReq::senderCity),
                               recordField("destinationProvince", &ExpressAgingQueryReq::destinationProvince),
                               recordField("destinationCity", &ExpressAgingQueryReq::destinationCity));
    }
};
