#pragma once
// The params text of an address-book request that carries one address: the server reads
// "addressBooks" as an array, while the request record holds a single address. The request and the
// address are each written as JSON with every blank, line feed and carriage return taken out, and the
// address's text inside the request's is wrapped in "[" and "]". The writer gives an address the same
// members in the same order alone and nested, so its text is always found.

#include <string>

#include "service/AddressBook.h"
#include "service/PubFunction.h"
#include "service/SenderAddressBookReq.h"

class SenderAddressParams {
  public:
    static constexpr char kService[] = "SenderAddressBook";

    // The request for the customer's whole book.
    static SenderAddressBookReq query(const std::string& customer, const std::string& phoneKey);

    // "" when either record could not be written.
    static std::string text(const PubFunction& pubFunction, const SenderAddressBookReq& request,
                            const AddressBook& address);
};
