/*
 * Runs one parameterised statement on the shared kxDB connection per call and passes its result
 * back. The two reads treat a failed query the same as no rows.
 */
#include "parcel/OrderListTable.h"

#include "service/kxDB.h"

bool OrderListTable::insert(const OrderListEntry& entry) {
    return kxDB::mkxDb().execBySql(
        "insert into orderlist (orderno, address, name, tel, detail, customer, status, datetime) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)",
        {entry.orderno, entry.address, entry.name, entry.tel, entry.detail, entry.customer, entry.status,
         entry.datetime});
}

bool OrderListTable::holds(const std::string& customer, const std::string& orderno) {
    auto rows =
        kxDB::mkxDb().getdata("select * from orderlist where customer=? and orderno=?", {customer, orderno});
    // A failed query (no result) and an empty result both give false.
    return rows && !rows->empty();
}

bool OrderListTable::setStatus(const std::string& customer, const std::string& orderno,
                               const std::string& status) {
    return kxDB::mkxDb().execBySql("update orderlist set status=? where customer=? and orderno=?",
                                   {status, customer, orderno});
}

std::vector<OrderListTable::Row> OrderListTable::between(const std::string& customer,
                                                         const std::string& start, const std::string& end) {
    std::vector<Row> out;
    // The datetime text is fixed-width with its most significant part first, so comparing it as
    // text orders by time. This keeps both the inclusive range and the descending order correct.
    auto rows = kxDB::mkxDb().getdata(
        "select * from orderlist where customer=? and datetime between ? and ? order by datetime desc",
        {customer, start, end});
    if (!rows) return out;
    for (const kxDB::Row& row : *rows) {
        Row& item = out.emplace_back();
        // Every column the row holds is converted through kxDB::text; column names are unique, so
        // emplace keeps one entry each.
        for (const auto& [column, value] : row) item.emplace(column, kxDB::text(row, column));
    }
    return out;
}
