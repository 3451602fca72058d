#pragma once
// The area text of the area picker and of locate-me: province, city and county joined by single blanks.
// A text typed by hand may have fewer parts; what a screen needs of it is one of the rules below.

#include <cstddef>
#include <string>
#include <vector>

class AreaText {
  public:
    // The text cut at every single blank; two blanks in a row give an empty part between them.
    static std::vector<std::string> parts(const std::string& text);

    // The send and address forms: a province, a city and a county, none of them empty, to be sent as
    // the address's three parts.
    static bool isComplete(const std::string& text);
    // The site search (count 3) and the delivery-time query (count 2): a text that is not empty and cuts
    // into at least count parts, empty ones included.
    static bool hasParts(const std::string& text, std::size_t count);
    // The text with every occurrence of part removed (the picker's tag, a label's prefix).
    static std::string withoutEvery(std::string text, const std::string& part);
};
