#pragma once
// Request of the service "AppOrder": place a pick-up order.

#include <memory>
#include <tuple>

#include "service/AppOrder.h"
#include "service/BaseReq.h"
#include "service/RecordField.h"

struct AppOrderReq : BaseReq {
    std::shared_ptr<AppOrder> appOrder;

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("appOrder", &AppOrderReq::appOrder));
    }
};
