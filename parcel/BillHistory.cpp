/*
 * Keeps the billhistory table of waybill codes, together with the time each code was recorded.
 * record adds a code only when findByBillcode answers true. all reads every row, treating a failed
 * query as no rows, and clear deletes every row.
 */
#include "parcel/BillHistory.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "service/kxDB.h"

bool BillHistory::isMailNO(const std::string& text) {
    // A valid code is exactly 12 ASCII digits: "123456789012" passes, while "12345678901" or any
    // code containing a letter fails.
    return text.size() == 12 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool BillHistory::findByBillcode(const std::string& billcode) {
    auto rows = kxDB::mkxDb().getdata("select * from billhistory where billcode = ?", {billcode});
    // Answers true when no row matched or the query itself failed, and false only when the code is
    // already stored.
    return !rows || rows->empty();
}

void BillHistory::insertBillcode(const std::string& billcode) {
    // The record time is stored as text in this pattern, for example "2000-01-02 03:04:05".
    std::string now = plat::DateFormatter("yyyy-MM-dd HH:mm:ss").format(plat::Clock::seconds());
    // A failed insert is not reported: the trace opens all the same.
    (void)kxDB::mkxDb().execBySql("insert into billhistory (billcode, datetime) values (?, ?)",
                                  {billcode, now});
}

std::vector<BillHistory::Entry> BillHistory::all() {
    std::vector<Entry> entries;
    for (const kxDB::Row& row : kxDB::mkxDb().getdata("select * from billhistory").value_or(kxDB::Rows{}))
        entries.push_back({kxDB::text(row, "billcode"), kxDB::text(row, "datetime")});
    return entries;
}

bool BillHistory::clear() { return kxDB::mkxDb().execBySql("delete from billhistory"); }

bool BillHistory::record(const std::string& billcode) {
    // A code that is already stored is not inserted again, and record answers false for it.
    if (!findByBillcode(billcode)) return false;
    insertBillcode(billcode);
    return true;
}
