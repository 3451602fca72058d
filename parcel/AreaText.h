#pragma once
// The area text of the area picker and of locate-me: province, city and county joined by single blanks.

#include <string>
#include <vector>

class AreaText {
  public:
    // The text cut at every single blank; two blanks in a row give an empty part between them.
    static std::vector<std::string> parts(const std::string& text);
    // The text with every occurrence of part removed (the picker's tag, a label's prefix).
    static std::string withoutEvery(std::string text, const std::string& part);
};
