/*
 * Appends libcurl's pieces to the reply string, never letting it grow past kMaxBytes.
 */
#include "platform/foundation/HttpBody.h"

namespace plat {

std::size_t HttpBody::collect(char* data, std::size_t size, std::size_t count, void* body) {
    auto& text = *static_cast<std::string*>(body);
    const std::size_t bytes = size * count;
    // Compared by subtraction, so a large piece cannot overflow the sum.
    if (bytes > kMaxBytes - text.size()) return 0;
    text.append(data, bytes);
    return bytes;
}

}  // namespace plat
