/*
 * Defines the site query request. The writer emits province, city, county and siteNo in that
 * order, each "" unless set, and leaves out the inherited phoneKey.
 */
#pragma once
// Request of the service "SiteQuery": service sites of an area.

#include <tuple>

#include "service/BaseReq.h"
#include "service/RecordField.h"

struct SiteQueryReq : BaseReq {
    RecordText province = "";
    RecordText city = "";
    RecordText county = "";
    RecordText siteNo = "";

    static constexpr auto ownFields() {
        return std::make_tuple(
            recordField("province", &SiteQueryReq::province), recordField("city", &SiteQueryReq::city),
            recordField("county", &SiteQueryReq::county), recordField("siteNo", &SiteQueryReq::siteNo));
    }
};
