// Digest and escape helpers against the published test vectors (RFC 1321, RFC 4648).

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Digest.h"

namespace {

using plat::Digest;

TEST(Digest, Md5AsLowerCaseHex) {
    struct Case {
        std::string input;
        std::string hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // md5's result goes through hexLower, so each expected value is 32 lowercase hex digits,
    // including the one for empty input.
    for (const auto& c : cases) EXPECT_EQ(Digest::hexLower(Digest::md5(c.input)), c.hex) << c.input;
}

TEST(Digest, Base64IsPaddedOnOneLine) {
    struct Case {
        std::string input;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff", 2), "+/8="},
        {std::string(60, 'a'),
         "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh"},
    };
    // Inputs of one, two and three bytes get two, one and no '=' of padding. The two-byte case
    // yields '+' and '/', the standard alphabet's letters. The 60-byte input encodes to 80
    // characters with no line break.
    for (const auto& c : cases) EXPECT_EQ(Digest::base64(c.input), c.encoded) << c.input;
}

TEST(Digest, PercentEscapeLeavesOnlyUnreservedCharacters) {
    struct Case {
        std::string input;
        std::string escaped;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"{\"a\":[1,2]}", "%7B%22a%22%3A%5B1%2C2%5D%7D"},
        {" +/=?&%", "%20%2B%2F%3D%3F%26%25"},
        {"中　", "%E4%B8%AD%E3%80%80"},
        {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
    };
    // Only letters, digits and - . _ ~ pass unchanged. Every other byte becomes % and two
    // uppercase hex digits, including each byte of a multibyte UTF-8 character, NUL and 0xFF. A
    // space becomes %20, not '+'.
    for (const auto& c : cases) EXPECT_EQ(Digest::percentEscapeUnreserved(c.input), c.escaped) << c.input;
}

}  // namespace
