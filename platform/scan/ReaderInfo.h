#pragma once
// What the bar-code reader hands its delegate after a successful read: every code in the picture, in
// the decoder's order (screens take the first).

#include <vector>

#include "platform/scan/Symbol.h"

namespace plat {

struct ReaderInfo {
    std::vector<Symbol> symbols;
};

}  // namespace plat
