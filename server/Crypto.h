#pragma once
// The server's digest and password code, on OpenSSL. The request digest is recomputed here
// independently of the app's signer, so the two sides check each other.

#include <string>
#include <string_view>

namespace courier {

// Lower-case hexadecimal MD5 of the bytes.
std::string md5Hex(std::string_view bytes);
// Standard Base64 with padding, no line breaks.
std::string base64(std::string_view bytes);
// The digest a signed request carries: Base64 of the hex MD5 of params + app code + secret.
std::string requestDigest(std::string_view params, std::string_view appCode, std::string_view secret);
// Compares without leaking where the texts first differ.
bool sameText(std::string_view a, std::string_view b);

// A stored password: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" with a random salt.
std::string hashPassword(std::string_view password, int iterations);
bool verifyPassword(std::string_view password, std::string_view stored);

// n decimal digits from the system's random source.
std::string randomDigits(int n);

}  // namespace courier
