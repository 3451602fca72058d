/*
 * Defines the account record. It has no base and so no phoneKey, and it is written as seven text
 * members in declaration order, each "" until set, or null when a screen sets none.
 */
#pragma once
// A customer account.

#include <tuple>

#include "service/RecordField.h"

struct AppUser {
    RecordText id = "";
    RecordText customer = "";
    RecordText userName = "";
    RecordText mobile = "";
    RecordText email = "";
    RecordText regTime = "";
    RecordText password = "";

    static constexpr auto ownFields() {
        return std::make_tuple(recordField("id", &AppUser::id), recordField("customer", &AppUser::customer),
                               recordField("userName", &AppUser::userName),
                               recordField("mobile", &AppUser::mobile), recordField("email", &AppUser::email),
                               recordField("regTime", &AppUser::regTime),
                               recordField("password", &AppUser::password));
    }
};
