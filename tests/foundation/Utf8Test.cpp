/*
 * Checks Utf8::isValid on a table of byte strings, each paired with whether it is well-formed
 * UTF-8. The empty string counts as valid.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Utf8.h"

namespace {

TEST(Utf8, AcceptsWellFormedTextOnly) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"单号 ü €", true},
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xE4\xB8", false},          // cut short
        {"\xE4\xB8\x41", false},      // not a continuation byte
        {"\x80", false},              // stray continuation
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xFF", false},
    };
    // Streaming the bytes shows which row failed.
    for (const auto& c : cases) EXPECT_EQ(plat::Utf8::isValid(c.bytes), c.valid) << c.bytes;
}

}  // namespace
