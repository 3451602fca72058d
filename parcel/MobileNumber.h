#pragma once
// The mobile-number test of the send form and the address forms: 1, then 3, 5 or 8, then nine digits,
// and nothing else.

#include <string>

class MobileNumber {
  public:
    static bool isTel(const std::string& text);
};
