#pragma once
// The numbers the app makes for new orders and new sender addresses: the current local time to the
// millisecond, "yyyyMMddHHmmssSSS", followed by a random whole number from 100 to 1000. Two made in
// the same millisecond differ only in the random part.

#include <string>

class TimeStampNumber {
  public:
    static std::string make();
};
