#pragma once
// One picture as the decoder reads it: 8-bit luminance, one byte a pixel, rows packed without padding
// (the layout ZBar calls Y800).

#include <cstdint>
#include <vector>

namespace plat {

struct GrayFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height, row by row, top row first

    bool isWellFormed() const {
        return width > 0 && height > 0 &&
               bytes.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

}  // namespace plat
