#pragma once
// Times as the app shows and compares them: local time of the machine, "yyyy-MM-dd HH:mm:ss".

#include <cstdint>
#include <string>
#include <string_view>

namespace courier {

// strftime pattern over the local time of seconds since 1970-01-01 00:00 UTC.
std::string localTimeText(std::int64_t seconds, const char* pattern = "%Y-%m-%d %H:%M:%S");
// A real calendar date written "yyyy-MM-dd".
bool isDateText(std::string_view text);

}  // namespace courier
