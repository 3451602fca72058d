/*
 * Tests the whole text against the mobile-number pattern with one regex.
 */
#include "parcel/MobileNumber.h"

#include "platform/foundation/Regex.h"

bool MobileNumber::isTel(const std::string& text) {
    return plat::Regex::wholeMatch("^[1][358]\\d{9}$", text);
}
