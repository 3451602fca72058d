/*
 * Converts senderaddress rows and server replies into SenderAddressRow and runs each read and
 * write as one parameterised statement on kxDB::mkxDb(). It also holds the file-level unknown
 * flag, which forgetCustomer sets and a successful replaceCustomer clears. The table names the
 * phone column "tell" where the server says "tel", and stores the server's "id" as num.
 */
#include "parcel/SenderAddressTable.h"

#include "shell/ReplyJson.h"

namespace {

// Set while a customer's rows were emptied for want of the server's book and not yet taken again; one
// for the whole book, main thread only.
bool unknown = false;

// A failed query gives an empty list, so ofCustomer cannot tell failure from an empty book;
// defaults checks for failure before calling this.
std::vector<SenderAddressRow> addresses(const std::optional<kxDB::Rows>& rows) {
    std::vector<SenderAddressRow> out;
    if (!rows) return out;
    for (const kxDB::Row& row : *rows) out.push_back(SenderAddressRow::fromRow(row));
    return out;
}

}  // namespace

SenderAddressRow SenderAddressRow::fromRow(const kxDB::Row& row) {
    // The values follow the member order of SenderAddressRow: linkMan, tell, area, detail, flag,
    // num, type, customer.
    return {kxDB::text(row, "linkMan"), kxDB::text(row, "tell"),    kxDB::text(row, "area"),
            kxDB::text(row, "detail"),  kxDB::text(row, "flag"),    kxDB::text(row, "num"),
            kxDB::text(row, "type"),    kxDB::text(row, "customer")};
}

std::vector<SenderAddressRow> SenderAddressTable::fromServer(const plat::Json::Value& data) {
    std::vector<SenderAddressRow> out;
    for (const plat::Json::Value* address : ReplyJson::rowsLastFirst(data, "id")) {
        auto field = [&](const char* name) { return ReplyJson::textOrEmpty(*address, name); };
        // The area joins province, city and county with single spaces, so a missing city gives "A
        // C" with two spaces. "addressType" becomes type.
        out.push_back({field("linkMan"), field("tel"),
                       field("province") + " " + field("city") + " " + field("county"), field("address"),
                       field("flag"), field("id"), field("addressType"), field("customer")});
    }
    return out;
}

std::vector<SenderAddressRow> SenderAddressTable::ofCustomer(const std::string& customer) {
    // Sorting the flag text descending puts "1" before "0". Within each flag, rowid keeps the
    // insertion order that replaceCustomer writes.
    return addresses(kxDB::mkxDb().getdata(
        "select * from senderaddress where customer = ? order by flag desc, rowid", {customer}));
}

std::optional<std::vector<SenderAddressRow>> SenderAddressTable::defaults(const std::string& customer,
                                                                          const std::string& type) {
    auto rows = kxDB::mkxDb().getdata(
        "select * from senderaddress where customer = ? and flag = ? and type = ?", {customer, "1", type});
    if (!rows) return std::nullopt;
    return addresses(rows);
}

bool SenderAddressTable::hasAny(const std::string& customer, const std::string& type) {
    auto rows = kxDB::mkxDb().getdata("select * from senderaddress where customer = ? and type = ?",
                                      {customer, type});
    return rows && !rows->empty();
}

bool SenderAddressTable::hasDuplicate(const SenderAddressRow& address,
                                      const std::optional<std::string>& exceptNum) {
    std::string sql =
        "select * from senderaddress where linkMan = ? and tell = ? and area = ? and detail = ? and type = ? "
        "and customer = ?";
    // The values must stay in the same order as the placeholders above.
    std::vector<kxDB::Value> values{address.linkMan, address.tell, address.area,
                                    address.detail,  address.type, address.customer};
    if (exceptNum) {
        // ifnull makes a row with a NULL num compare as '' instead of being dropped by the NULL
        // comparison, so such a row still counts as a duplicate.
        sql += " and ifnull(num, '') <> ?";
        values.emplace_back(*exceptNum);
    }
    auto rows = kxDB::mkxDb().getdata(sql, values);
    return rows && !rows->empty();
}

std::optional<SenderAddressRow> SenderAddressTable::byNum(const std::string& num) {
    // When several rows share the num, the first in table order is returned.
    auto rows = addresses(kxDB::mkxDb().getdata("select * from senderaddress where num = ?", {num}));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

bool SenderAddressTable::insert(const SenderAddressRow& row) {
    return kxDB::mkxDb().execBySql(
        "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)",
        {row.linkMan, row.tell, row.area, row.detail, row.flag, row.num, row.type, row.customer});
}

bool SenderAddressTable::update(const SenderAddressRow& row) {
    // Type and customer are never changed, and every row with this num is written.
    return kxDB::mkxDb().execBySql(
        "update senderaddress set flag = ?, linkMan = ?, tell = ?, area = ?, detail = ? where num = ?",
        {row.flag, row.linkMan, row.tell, row.area, row.detail, row.num});
}

bool SenderAddressTable::remove(const std::string& num) {
    return kxDB::mkxDb().execBySql("delete from senderaddress where num = ?", {num});
}

bool SenderAddressTable::removeCustomer(const std::string& customer) {
    return kxDB::mkxDb().execBySql("delete from senderaddress where customer = ?", {customer});
}

bool SenderAddressTable::replaceCustomer(const std::string& customer,
                                         const std::vector<SenderAddressRow>& rows) {
    // When the delete fails, nothing is inserted and unknown keeps its value.
    if (!removeCustomer(customer)) return false;
    // An empty server book leaves the customer with no rows, yet the book counts as known again.
    if (rows.empty()) {
        unknown = false;
        return true;
    }
    // One statement, so that the rows come in whole or not at all: a part of the book would never be
    // asked for again, as the list asks only while the customer has no row.
    std::string sql =
        "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) values ";
    std::vector<kxDB::Value> values;
    for (const SenderAddressRow& row : rows) {
        // One group of eight placeholders per row. values is empty only before the first row,
        // since each row adds eight, so two rows give 16 values.
        sql += values.empty() ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
        for (const std::string* value : {&row.linkMan, &row.tell, &row.area, &row.detail, &row.flag, &row.num,
                                         &row.type, &row.customer}) {
            values.emplace_back(*value);
        }
    }
    if (kxDB::mkxDb().execBySql(sql, values)) {
        unknown = false;
        return true;
    }
    (void)removeCustomer(customer);
    return false;
}

void SenderAddressTable::forgetCustomer(const std::string& customer) {
    // A failed delete is not reported: the book counts as unknown all the same.
    (void)removeCustomer(customer);
    // Set whatever the delete returned.
    unknown = true;
}

// One flag for the whole book, not per customer.
bool SenderAddressTable::bookUnknown() { return unknown; }

bool SenderAddressTable::clearDefaults(const std::string& customer, const std::string& type,
                                       const std::optional<std::string>& exceptNum) {
    std::string sql = "update senderaddress set flag = ? where customer = ? and type = ? and flag = ?";
    // Placeholder order: new flag "0", customer, type, old flag "1".
    std::vector<kxDB::Value> values{"0", customer, type, "1"};
    if (exceptNum) {
        sql += " and ifnull(num, '') <> ?";
        values.emplace_back(*exceptNum);
    }
    return kxDB::mkxDb().execBySql(sql, values);
}
