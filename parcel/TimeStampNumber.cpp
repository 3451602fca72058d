/*
 * Builds a number from the formatted current time plus a random suffix, using one generator seeded
 * once per process.
 */
#include "parcel/TimeStampNumber.h"

#include <cstdint>
#include <random>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"

std::string TimeStampNumber::make() {
    static std::mt19937 random{std::random_device{}()};
    std::uint32_t value = static_cast<std::uint32_t>(random());
    return plat::DateFormatter("yyyyMMddHHmmssSSS").format(plat::Clock::seconds()) +
           std::to_string(value % 901 + 100);
}
