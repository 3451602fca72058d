#pragma once
// The local order list (table orderlist): the pick-up orders this app placed and those the server
// listed, per customer, each stored as text. The send form adds the orders it places; the order list
// merges the server's and reads a customer's orders of a date range.

#include <map>
#include <string>
#include <vector>

struct OrderListEntry {
    std::string orderno;
    std::string address;
    std::string name;
    std::string tel;
    std::string detail;
    std::string customer;
    std::string status;
    // "yyyy-MM-dd HH:mm:ss"
    std::string datetime;
};

class OrderListTable {
  public:
    // A stored order: column name to its text; a NULL column is left out.
    using Row = std::map<std::string, std::string>;

    static bool insert(const OrderListEntry& entry);
    // Whether the customer's order is stored (false also when the look-up fails).
    static bool holds(const std::string& customer, const std::string& orderno);
    static bool setStatus(const std::string& customer, const std::string& orderno, const std::string& status);
    // The customer's orders placed between the two times, both included, newest first; none when the read
    // fails.
    static std::vector<Row> between(const std::string& customer, const std::string& start,
                                    const std::string& end);
};
