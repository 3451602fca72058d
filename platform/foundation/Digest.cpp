/*
 * Byte-level helpers over OpenSSL's EVP interface and plain encodings. They give the MD5 of a byte
 * string, lowercase hex, padded Base64 on one line, and percent-escaping of every byte outside the
 * RFC 3986 unreserved set with uppercase hex.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

namespace plat {

std::array<unsigned char, 16> Digest::md5(std::string_view bytes) {
    std::array<unsigned char, 16> out{};
    unsigned int length = 0;
    // The sixteen-byte MD5 length written to length is not used. Because out starts zero-filled, a
    // digest the call does not write leaves sixteen zero bytes.
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_md5(), nullptr);
    return out;
}

std::string Digest::hexLower(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // The high nibble comes first, so 0xA5 becomes "a5".
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

std::string Digest::base64(std::string_view bytes) {
    // EVP_EncodeBlock writes one padded line and a terminating NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The count excludes the NUL. For 5 bytes the buffer is 4*((5+2)/3)+1 = 9 and written is 8, so
    // the resize drops only the NUL.
    out.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return out;
}

std::string Digest::percentEscapeUnreserved(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // A space, 0x20, becomes "%20", and bytes of 0x80 and above are escaped one by one.
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0f];
        }
    }
    return out;
}

}  // namespace plat
