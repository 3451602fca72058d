#pragma once
// Request of the service "Track": the trace of one waybill.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct TrackReq : BaseReq {
    RecordText mailNo = "";

    static constexpr auto ownFields() { return std::make_tuple(recordField("mailNo", &TrackReq::mailNo)); }
};
