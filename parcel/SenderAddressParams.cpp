/*
 * Both records go through the same blank stripping before the search, so the address text matches
 * its nested copy character for character. Every occurrence is wrapped, scanning forward past each
 * inserted pair. query fills only the fields of a book query.
 */
#include "parcel/SenderAddressParams.h"

#include <algorithm>

namespace {
std::string withoutBlanks(std::string text) {
    // Blanks inside values go too, so "No. 5" becomes "No.5". Only spaces, line feeds and carriage
    // returns are removed; tabs stay.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\r'; });
    return text;
}
}  // namespace

std::string SenderAddressParams::text(const PubFunction& pubFunction, const SenderAddressBookReq& request,
                                      const AddressBook& address) {
    std::string requestText = withoutBlanks(pubFunction.stringFormObject(request));
    std::string addressText = withoutBlanks(pubFunction.stringFormObject(address));
    // An empty text stands for a record that could not be written, so no partial params are
    // returned.
    if (requestText.empty() || addressText.empty()) return {};
    const std::string wrapped = "[" + addressText + "]";
    // The search resumes just past the wrapped copy so it is not found again. An address text of
    // 10 characters at 20 becomes 12 characters at 20 to 31, and the next search starts at 32.
    for (std::size_t at = requestText.find(addressText); at != std::string::npos;
         at = requestText.find(addressText, at + wrapped.size())) {
        requestText.replace(at, addressText.size(), wrapped);
    }
    return requestText;
}

SenderAddressBookReq SenderAddressParams::query(const std::string& customer, const std::string& phoneKey) {
    SenderAddressBookReq request;
    request.customer = customer;
    // Only customer, opType and phoneKey are set; every other field keeps its default.
    request.opType = "query";
    request.phoneKey = phoneKey;
    return request;
}
