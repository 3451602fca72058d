/*
 * Each query passes its key as a bound parameter, and any failed read becomes an empty list of
 * rows.
 */
#include "shell/AreaTable.h"

kxDB::Rows AreaTable::provinces(std::int64_t tag) {
    return kxDB::mkxDb().getdata("select * from provinces where tag=?", {tag}).value_or(kxDB::Rows{});
}

kxDB::Rows AreaTable::cities(std::int64_t provinceId) {
    return kxDB::mkxDb()
        .getdata("select * from citys where province_id=?", {provinceId})
        .value_or(kxDB::Rows{});
}

kxDB::Rows AreaTable::counties(const std::string& cityName) {
    return kxDB::mkxDb().getdata("select * from county where city_name=?", {cityName}).value_or(kxDB::Rows{});
}
