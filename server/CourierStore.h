#pragma once
// The server's data: one SQLite connection behind one lock, the tables, the demo data, and the
// pieces of data that more than one service writes (booked orders and their waybill traces).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/SqlDatabase.h"

namespace courier {

struct BookedOrder {
    std::string orderno;
    std::string customer;
    std::string remark;
    std::string linkMan;
    std::string tel;
    std::string province;
    std::string city;
    std::string county;
    std::string address;
};

class CourierStore {
  public:
    // Opens path ("" for a temporary database). A new file, an older layout or reset gets the
    // tables made afresh and the demo data, dated from now.
    [[nodiscard]] static std::unique_ptr<CourierStore> open(const std::string& path, bool reset,
                                                            std::int64_t now, int passwordIterations,
                                                            std::string* error);

    // Runs f with the connection while holding the lock; f's result is returned.
    template <typename F>
    decltype(auto) locked(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(db_);
    }

    // A booked order gets a new waybill whose trace moves through the order statuses as time
    // passes: accepted at once, in delivery after kInDeliveryAfter, signed for after kSignedAfter.
    static constexpr std::int64_t kInDeliveryAfter = 30 * 60;
    static constexpr std::int64_t kSignedAfter = 2 * 60 * 60;
    // Stores the order (its number must be new) and returns its waybill number.
    static std::string bookOrder(SqlDatabase& db, const BookedOrder& order, std::int64_t at);
    // The status word of the waybill's newest step that has happened by now ("" when none has).
    static std::string waybillStatus(SqlDatabase& db, const std::string& waybill, std::int64_t now);

  private:
    explicit CourierStore(SqlDatabase db) : db_(std::move(db)) {}
    void createTables();
    void loadDemoData(std::int64_t now, int passwordIterations);

    std::mutex mutex_;
    SqlDatabase db_;
};

}  // namespace courier
