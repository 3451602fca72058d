#pragma once
// Request of the service "CheckIdentifyCode": check the SMS code a customer typed.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct CheckIdentifyCodeReq : BaseReq {
    RecordText mobile = "";
    RecordText checkcode = "";

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("mobile", &CheckIdentifyCodeReq::mobile),
                               recordField("checkcode", &CheckIdentifyCodeReq::checkcode));
    }
};
