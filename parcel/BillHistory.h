#pragma once
// The local history of searched and scanned waybill numbers (table billhistory): one row per number,
// with the time it was first recorded. The home tab and the waybill search screen record numbers the
// same way.

#include <string>
#include <vector>

class BillHistory {
  public:
    struct Entry {
        std::string billcode;
        std::string datetime;
    };

    // A waybill number as typed: exactly twelve ASCII digits.
    static bool isMailNO(const std::string& text);
    // True when the history holds no row with the number (also when the look-up fails).
    static bool findByBillcode(const std::string& billcode);
    // Adds a row with the number and the current local time, "yyyy-MM-dd HH:mm:ss".
    static void insertBillcode(const std::string& billcode);
    // Records the number unless the history already holds it; true when it was new.
    static bool record(const std::string& billcode);
    // Every row, in the table's order (first recorded first); none when the read fails.
    static std::vector<Entry> all();
    // Forgets every number; false when the table could not be emptied.
    static bool clear();
};
