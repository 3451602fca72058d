/*
 * Implements the server's digests and password storage on OpenSSL's EVP, PBKDF2 and RAND calls.
 * requestDigest builds on md5Hex and base64, so a request digest is the Base64 of 32 hex
 * characters, not of the 16 raw digest bytes. hashPassword and verifyPassword share derive and the
 * four-field text format, which verifyPassword splits back apart; the iteration count written in
 * the stored text, not any caller's value, sets the work of a check. Secret comparisons go through
 * CRYPTO_memcmp so their time does not depend on where the bytes differ.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace courier {

namespace {

// Written as the first field of every stored hash; verifyPassword refuses any other first field.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
// derive always asks PBKDF2 for exactly this many bytes, and verifyPassword requires the decoded
// stored hash to have this size.
constexpr int kHashBytes = 32;

// Returns an empty vector for malformed input, which callers treat as failure. The buffer allows 3
// bytes per 4-character group plus one spare: 24 characters (an encoded 16-byte salt) give 3*6+1 =
// 19 bytes, and EVP_DecodeBlock reports 18.
std::vector<unsigned char> decodeBase64(std::string_view text) {
    std::vector<unsigned char> out(3 * ((text.size() + 3) / 4) + 1);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    // Only whole 4-character groups are accepted, even if OpenSSL managed to decode something.
    if (n < 0 || text.size() % 4 != 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
    // For example, 24 characters ending in "==" decode to 18 bytes and are trimmed to the 16 real
    // ones.
    out.resize(size);
    return out;
}

// Reports failure as false rather than throwing, so verifyPassword can answer false while
// hashPassword turns it into an exception.
bool derive(std::string_view password, const unsigned char* salt, int saltSize, int iterations,
            unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, saltSize, iterations,
                             EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

// EVP_Digest reports 16 bytes for MD5, so the result is 32 characters; a failing digest call
// throws instead of returning a partial string.
std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 unavailable");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High nibble first, so the byte 0xa5 becomes "a5".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

std::string base64(std::string_view bytes) {
    // Four characters per started 3-byte group plus one for the NUL that EVP_EncodeBlock writes;
    // 16 bytes give 4*6+1 = 25, n is 24, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// No separator between the parts, so the digest depends only on their concatenation.
std::string requestDigest(std::string_view params, std::string_view appCode, std::string_view secret) {
    std::string input;
    input.reserve(params.size() + appCode.size() + secret.size());
    input.append(params).append(appCode).append(secret);
    return base64(md5Hex(input));
}

// Lengths are compared openly; only the contents are compared in constant time.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hashPassword(std::string_view password, int iterations) {
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> hash{};
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 ||
        !derive(password, salt.data(), kSaltBytes, iterations, hash.data())) {
        throw std::runtime_error("password hashing failed");
    }
    auto view = [](const auto& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + base64(view(salt)) + "$" +
           base64(view(hash));
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    // scheme$iterations$salt$hash
    std::array<std::string_view, 4> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first three fields end at a '$' and the fourth runs to the end of the text, so any
        // further '$' stays inside the hash field; a missing separator fails the whole check.
        const std::size_t end = i + 1 < parts.size() ? stored.find('$', start) : stored.size();
        if (end == std::string_view::npos) return false;
        parts[i] = stored.substr(start, end - start);
        start = end + 1;
    }
    int iterations = 0;
    const auto [ptr, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The count must be all digits with nothing after it and at least 1.
    if (parts[0] != kScheme || ec != std::errc() || ptr != parts[1].data() + parts[1].size() ||
        iterations < 1) {
        return false;
    }
    const auto salt = decodeBase64(parts[2]);
    const auto expected = decodeBase64(parts[3]);
    // A salt of any non-empty length is accepted, but the hash must decode to exactly kHashBytes.
    if (salt.empty() || expected.size() != kHashBytes) return false;
    std::array<unsigned char, kHashBytes> hash{};
    if (!derive(password, salt.data(), static_cast<int>(salt.size()), iterations, hash.data())) return false;
    return CRYPTO_memcmp(hash.data(), expected.data(), kHashBytes) == 0;
}

// Throws if the random source fails; an n of zero or less gives an empty string.
std::string randomDigits(int n) {
    std::string digits;
    while (static_cast<int>(digits.size()) < n) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("random source unavailable");
        // 250 = 25 * 10: drop the top bytes so every digit is equally likely.
        if (byte < 250) digits.push_back(static_cast<char>('0' + byte % 10));
    }
    return digits;
}

}  // namespace courier
