#pragma once
// Code-point positions in UTF-8 text, for the edit ranges of text fields and text views.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TextRange.h"

namespace plat::codepoints {

inline std::size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

inline std::size_t length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += sequenceLength(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

// Byte offset of code point index (the end of the text when index is past it).
inline std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    while (index > 0 && i < text.size()) {
        i += sequenceLength(static_cast<unsigned char>(text[i]));
        --index;
    }
    return std::min(i, text.size());
}

// The range cut to the text: a location past the end moves to the end, a length past it is shortened.
inline TextRange clampRange(std::string_view text, TextRange range) {
    const std::size_t n = length(text);
    range.location = std::min(range.location, n);
    range.length = std::min(range.length, n - range.location);
    return range;
}

// Replaces the code points of a clamped range with the replacement.
inline void replaceRange(std::string& text, TextRange range, const std::string& replacement) {
    const std::size_t from = byteOffset(text, range.location);
    const std::size_t to = byteOffset(text, range.location + range.length);
    text.replace(from, to - from, replacement);
}

// The code points of the text, each as its own UTF-8 string.
inline std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace plat::codepoints
