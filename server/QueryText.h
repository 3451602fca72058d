#pragma once
// Reads the query of a request target as the app writes it. The app percent-escapes the params
// and leaves the digest as it is, so a "+" of the digest arrives bare: here "+" stays "+" (form
// decoding would turn it into a blank and break the digest).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace courier {

// The value of a hexadecimal digit, or -1.
int hexValue(char c);

// Percent-decodes text; nullopt for a "%" not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);

// The members of the query of target (the part after the first "?"), each name and value
// percent-decoded. nullopt when a member is malformed or appears twice.
std::optional<std::map<std::string, std::string>> parseQueryText(std::string_view target);

}  // namespace courier
