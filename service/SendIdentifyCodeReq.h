#pragma once
// Request of the service "SendIdentifyCode": send an SMS code to a mobile number.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct SendIdentifyCodeReq : BaseReq {
    RecordText mobile = "";

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("mobile", &SendIdentifyCodeReq::mobile));
    }
};
