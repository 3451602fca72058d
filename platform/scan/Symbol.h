#pragma once
// One bar code found in a frame: the decoder's name for its symbology ("CODE-128", "I2/5", ...) and the
// decoded bytes as they were encoded.

#include <string>

namespace plat {

struct Symbol {
    std::string typeName;
    std::string data;
};

}  // namespace plat
