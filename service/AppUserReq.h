#pragma once
// Request of the service "AppUser": query, add or update an account.

#include <memory>
#include <tuple>

#include "service/AppUser.h"
#include "service/BaseReq.h"
#include "service/RecordField.h"

struct AppUserReq : BaseReq {
    RecordText opType = "";
    std::shared_ptr<AppUser> appUser;

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("opType", &AppUserReq::opType),
                               recordField("appUser", &AppUserReq::appUser));
    }
};
