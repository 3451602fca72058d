#pragma once
// The divisions the area picker offers, from the local database's tables provinces, citys and county.
// A failed read gives no entries.

#include <cstdint>
#include <string>

#include "service/kxDB.h"

class AreaTable {
  public:
    // The provinces with the tag: 1 the mainland's, 2 Hong Kong, Macao and Taiwan.
    static kxDB::Rows provinces(std::int64_t tag);
    // The cities of the province with the _id.
    static kxDB::Rows cities(std::int64_t provinceId);
    // The counties of the city with the full name.
    static kxDB::Rows counties(const std::string& cityName);
};
