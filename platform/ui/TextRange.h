#pragma once
// A range of characters in an edited text, counted in Unicode code points (not bytes).

#include <cstddef>

namespace plat {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace plat
