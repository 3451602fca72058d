#pragma once
// The local sender address book (table senderaddress), as the send form and the address screens read
// and write it. Every value is stored and read as text; a customer keeps at most one address with flag
// "1" per address type, which the address screens maintain.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "service/kxDB.h"

struct SenderAddressRow {
    std::string linkMan;
    std::string tell;
    std::string area;
    std::string detail;
    std::string flag;
    std::string num;
    std::string type;
    std::string customer;

    // The row's columns as text; "" for a column it lacks.
    static SenderAddressRow fromRow(const kxDB::Row& row);
};

class SenderAddressTable {
  public:
    // The address type that the app's own screens write.
    static constexpr char kSenderType[] = "寄件人";

    // The addresses of a "data" list of the server in the order the book stores them: the last one
    // first. Elements that are not objects or have no "id" are left out; a missing field is "".
    static std::vector<SenderAddressRow> fromServer(const plat::Json::Value& data);

    // Every address of the customer, defaults first.
    static std::vector<SenderAddressRow> ofCustomer(const std::string& customer);
    // The customer's addresses of the type with flag "1", in the table's order; none when the query
    // failed.
    static std::optional<std::vector<SenderAddressRow>> defaults(const std::string& customer,
                                                                 const std::string& type);
    // Whether the customer holds any address of the type.
    static bool hasAny(const std::string& customer, const std::string& type);
    // Whether an address of the customer and type (other than the one with the id exceptNum, when
    // given) has the same contact, phone, area and street.
    static bool hasDuplicate(const SenderAddressRow& address, const std::optional<std::string>& exceptNum);
    // The row with the id, when there is one.
    static std::optional<SenderAddressRow> byNum(const std::string& num);

    static bool insert(const SenderAddressRow& row);
    // Writes contact, phone, area, street and flag of the row with the row's num.
    static bool update(const SenderAddressRow& row);
    static bool remove(const std::string& num);
    static bool removeCustomer(const std::string& customer);
    // The customer's rows become these, in this order, or none at all when they cannot be written. Once
    // they are written the book is the server's again.
    static bool replaceCustomer(const std::string& customer, const std::vector<SenderAddressRow>& rows);
    // The customer's rows are emptied for want of the server's book, so that the list asks for them on
    // its next appearance; until replaceCustomer takes them again the book is unknown, and a save asks
    // the server before it reads the book.
    static void forgetCustomer(const std::string& customer);
    static bool bookUnknown();
    // Every default of the customer and type (other than the one with the id exceptNum, when given)
    // becomes "0".
    static bool clearDefaults(const std::string& customer, const std::string& type,
                              const std::optional<std::string>& exceptNum);
};
