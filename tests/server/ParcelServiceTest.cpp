// Waybill traces, booked orders and their statuses, the order list, and the sender address book.

#include "ServerFixture.h"

namespace courier_test {
namespace {

// Drives the parcel services through the app's own request builder: call signs and posts each
// service, and every reply is judged by the JSON body's code, message and data. The helpers build
// the params shapes the app sends: a one-entry sender list for address changes, and an order with
// its sender embedded. The fixture's clock is moved with advance to reveal waybill steps and order
// statuses that depend on time. Refusal tables check the code and then that nothing changed,
// either through the service or by reading the database directly.
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;

// A complete sender entry for the demo customer; every member is a string, flag included, matching
// the form the listing returns.
Json address(const std::string& id, const std::string& linkMan, const std::string& flag) {
    return {{"id", id},         {"customer", kDemoMobile}, {"linkMan", linkMan},       {"province", "广东省"},
            {"city", "深圳市"}, {"county", "福田区"},      {"address", "深南大道1号"}, {"tel", "13812345678"},
            {"flag", flag},     {"addressType", "寄件人"}};
}

// Puts the one entry inside an addressBooks array, the shape the service accepts; the refusal test
// changes this shape to an object or to two entries.
Json addressRequest(const std::string& opType, const Json& book, const std::string& customer = kDemoMobile) {
    return {{"customer", customer},
            {"opType", opType},
            {"phoneKey", "1772676000000000"},
            {"addressBooks", {book}}};
}

// The embedded sender has an empty id, and the status is sent already set to accepted.
Json order(const std::string& orderno, const std::string& customer = kDemoMobile) {
    return {{"appOrder",
             {{"addressBook",
               {{"id", ""},
                {"customer", customer},
                {"linkMan", "王五"},
                {"province", "广东省"},
                {"city", "深圳市"},
                {"county", "南山区"},
                {"address", "科技南路18号"},
                {"tel", "13812345678"},
                {"flag", "1"},
                {"addressType", ""}}},
              {"customer", customer},
              {"remark", ""},
              {"status", "已接单"},
              {"orderno", orderno}}}};
}

// Both dates empty together are accepted when the lookup is by order number, as the status lambda
// in the booked-order test does; one empty date alone is refused.
Json orderQuery(const std::string& start, const std::string& end, const std::string& orderno = "",
                const std::string& customer = kDemoMobile) {
    return {{"customer", customer}, {"startDate", start}, {"endDate", end}, {"orderno", orderno}};
}

class ParcelServiceTest : public ServerTest {
  protected:
    Json track(const std::string& waybill) { return call("Track", {{"mailNo", waybill}}).body; }
    // A query sends a null addressBooks and an empty phoneKey.
    Json addresses() {
        return call("SenderAddressBook", {{"customer", kDemoMobile},
                                          {"opType", "query"},
                                          {"phoneKey", ""},
                                          {"addressBooks", nullptr}})
            .body;
    }
    // A linear search through the listing; it returns a null Json when the id is absent, which the
    // delete test checks with is_null.
    Json addressById(const std::string& id) {
        const Json all = addresses();
        for (const Json& a : all["data"]) {
            if (a["id"] == id) return a;
        }
        return nullptr;
    }
};

TEST_F(ParcelServiceTest, TrackGivesTheStepsOldestFirstWithTimeAndText) {
    const Json reply = track("100000000001");
    EXPECT_EQ(reply["code"], "1000");
    const Json& steps = reply["data"];
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0]["time"], "2026-03-02 10:00:00");  // three days before the start
    EXPECT_EQ(steps[0]["desc"], "【广州市天河区】天河体育西网点 已揽收");
    EXPECT_EQ(steps[4]["time"], "2026-03-03 08:00:00");
    EXPECT_NE(steps[4]["desc"].get<std::string>().find("已签收"), std::string::npos);
}

TEST_F(ParcelServiceTest, TrackShowsLaterStepsOnlyOnceTheyHappened) {
    // The fourth step of this waybill lies four hours after the start.
    EXPECT_EQ(track("100000000002")["data"].size(), 3u);
    // 4 * 3600 - 1 = 14399 seconds leaves the fourth step one second ahead. The next second shows
    // it, so a step appears once its time is reached, not only after.
    advance(4 * kHour - 1);
    EXPECT_EQ(track("100000000002")["data"].size(), 3u);
    advance(1);
    EXPECT_EQ(track("100000000002")["data"].size(), 4u);
    advance(4 * kHour);
    EXPECT_EQ(track("100000000002")["data"].size(), 5u);
}

TEST_F(ParcelServiceTest, TrackOfAnUnknownOrMissingNumberFails) {
    // An unknown number and an empty number are told apart by their codes, and the unknown one
    // still carries an empty data array.
    Json reply = track("999999999999");
    EXPECT_EQ(reply["code"], "8006");
    EXPECT_NE(reply["message"], "成功");
    EXPECT_EQ(reply["data"], Json::array());
    reply = track("");
    EXPECT_EQ(reply["code"], "8002");
}

TEST_F(ParcelServiceTest, BookedOrderMovesFromAcceptedToInDeliveryToSignedFor) {
    const Json booked = call("AppOrder", order("20260305100000000123APP_CUS")).body;
    ASSERT_EQ(booked["message"], "成功");
    const std::string waybill = booked["data"]["billcode"];
    // The service issues a 12-character waybill number.
    EXPECT_EQ(waybill.size(), 12u);

    // Looks the order up by its number with both dates empty and reads the first row's status.
    auto status = [&] {
        return call("AppOrderQuery", orderQuery("", "", "20260305100000000123APP_CUS"))
            .body["data"][0]["status"];
    };
    EXPECT_EQ(status(), "已接单");
    ASSERT_EQ(track(waybill)["data"].size(), 1u);
    // With the clock unmoved, the single first step carries the booking time.
    EXPECT_EQ(track(waybill)["data"][0]["time"], "2026-03-05 10:00:00");

    // After 30 minutes the order is in delivery and the waybill has a second step.
    advance(30 * kMinute);
    EXPECT_EQ(status(), "配送中");
    EXPECT_EQ(track(waybill)["data"].size(), 2u);

    // At 120 minutes in all, the order is signed for and has a third step.
    advance(90 * kMinute);
    EXPECT_EQ(status(), "已签收");
    EXPECT_EQ(track(waybill)["data"].size(), 3u);
}

TEST_F(ParcelServiceTest, OrderIsRefusedWithoutAnAccountANumberOrASender) {
    // Booked first, so the reuse case below has a number that already exists.
    ASSERT_EQ(call("AppOrder", order("A1")).body["message"], "成功");
    Json noSender = order("A2");
    noSender["appOrder"]["addressBook"] = nullptr;
    Json noName = order("A3");
    noName["appOrder"]["addressBook"]["linkMan"] = "";
    const struct {
        const char* what;
        Json params;
        const char* code;
    } cases[] = {
        {"order number used before", order("A1"), "8002"},
        {"no order number", order(""), "8002"},
        {"unknown customer", order("A4", "13900000000"), "8004"},
        {"no sender address", noSender, "8002"},
        {"no sender name", noName, "8002"},
        {"no order", {{"appOrder", nullptr}}, "8002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json reply = call("AppOrder", c.params).body;
        EXPECT_EQ(reply["code"], c.code);
        EXPECT_NE(reply["message"], "成功");
    }
    // LIKE 'A%' matches every number tried here, A1 to A4; exactly one row means none of the
    // refused orders was written.
    EXPECT_EQ(rows("SELECT orderno FROM orders WHERE orderno LIKE 'A%'").size(), 1u);
}

TEST_F(ParcelServiceTest, OrderListCoversTheDateRangeWithBothEndsIncluded) {
    // The demo orders were booked two days, one hour and ten minutes before the start.
    Json reply = call("AppOrderQuery", orderQuery("2026-03-02", "2026-03-05")).body;
    EXPECT_EQ(reply["code"], "1000");
    const Json& orders = reply["data"];
    // The list is oldest first: two days, one hour and ten minutes before the start. The statuses
    // follow the booked-order timings: ten minutes is under 30, so accepted; one hour falls
    // between 30 and 120, so in delivery; two days is past 120, so signed for.
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0]["datetime"], "2026-03-03 10:00:00");
    EXPECT_EQ(orders[0]["status"], "已签收");
    EXPECT_EQ(orders[1]["status"], "配送中");
    EXPECT_EQ(orders[2]["status"], "已接单");
    EXPECT_EQ(orders[2]["customer"], kDemoMobile);
    // The embedded sender of the newest demo order.
    const Json& book = orders[2]["addressBook"];
    EXPECT_EQ(book["linkMan"], "张三");
    EXPECT_EQ(book["tel"], kDemoMobile);
    EXPECT_EQ(book["province"], "广东省");
    EXPECT_EQ(book["city"], "深圳市");
    EXPECT_EQ(book["county"], "南山区");
    EXPECT_EQ(book["address"], "科技南路18号");

    // A one-day range keeps just the oldest order; the range ending on the start's day keeps the
    // two recent ones, so both ends of a range count whole days.
    EXPECT_EQ(call("AppOrderQuery", orderQuery("2026-03-03", "2026-03-03")).body["data"].size(), 1u);
    EXPECT_EQ(call("AppOrderQuery", orderQuery("2026-03-04", "2026-03-05")).body["data"].size(), 2u);

    // One order at the last second of a day, one at the first second of the next.
    advance(14 * kHour - 1);  // 2026-03-05 23:59:59
    // Booked at the last second of the start's day.
    ASSERT_EQ(call("AppOrder", order("LATE")).body["message"], "成功");
    advance(1);
    // Booked one second later, at midnight, on the following day.
    ASSERT_EQ(call("AppOrder", order("NEXT")).body["message"], "成功");
    const Json day = call("AppOrderQuery", orderQuery("2026-03-05", "2026-03-05")).body["data"];
    // Three orders: the two recent demo ones plus LATE, which comes last because the list runs
    // oldest first; NEXT falls outside the day.
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[2]["orderno"], "LATE");
    EXPECT_EQ(day[2]["datetime"], "2026-03-05 23:59:59");
}

TEST_F(ParcelServiceTest, OrderListBelongsToItsCustomer) {
    // Another customer sees none of the demo orders in the same range.
    EXPECT_EQ(call("AppOrderQuery", orderQuery("2026-03-01", "2026-03-05", "", "15912345678")).body["data"],
              Json::array());
    const std::string demoOrder =
        call("AppOrderQuery", orderQuery("2026-03-01", "2026-03-05")).body["data"][0]["orderno"];
    // Asking for the demo order as another customer gives the same code as an unknown waybill, not
    // the order.
    const Json other = call("AppOrderQuery", orderQuery("", "", demoOrder, "15912345678")).body;
    EXPECT_EQ(other["code"], "8006");
    const Json own = call("AppOrderQuery", orderQuery("", "", demoOrder)).body;
    EXPECT_EQ(own["code"], "1000");
    EXPECT_EQ(own["data"][0]["orderno"], demoOrder);
}

TEST_F(ParcelServiceTest, OrderListRefusesBadDates) {
    // Refused: a month and day without two digits, a start with an empty end, a day the month
    // lacks, and words instead of dates.
    for (const auto& [start, end] :
         std::vector<std::pair<std::string, std::string>>{{"2026-3-5", "2026-03-05"},
                                                          {"2026-03-05", ""},
                                                          {"2026-02-30", "2026-03-05"},
                                                          {"yesterday", "today"}}) {
        SCOPED_TRACE(start + " .. " + end);
        EXPECT_EQ(call("AppOrderQuery", orderQuery(start, end)).body["code"], "8002");
    }
}

TEST_F(ParcelServiceTest, AddressBookListsTheCustomersAddresses) {
    const Json reply = addresses();
    EXPECT_EQ(reply["code"], "1000");
    ASSERT_EQ(reply["data"].size(), 3u);
    const Json& first = reply["data"][0];
    // Every member, flag included, comes back as a JSON string.
    for (const char* member : {"id", "customer", "linkMan", "province", "city", "county", "address", "tel",
                               "flag", "addressType"}) {
        EXPECT_TRUE(first[member].is_string()) << member;
    }
    EXPECT_EQ(first["flag"], "1");
    EXPECT_EQ(first["addressType"], "寄件人");
    // A customer without addresses gets success and an empty array, unlike booking, where an
    // unknown customer is refused; phoneKey is left out here.
    const Json none = call("SenderAddressBook",
                           {{"customer", "15912345678"}, {"opType", "query"}, {"addressBooks", nullptr}})
                          .body;
    EXPECT_EQ(none["code"], "1000");
    EXPECT_EQ(none["data"], Json::array());
}

TEST_F(ParcelServiceTest, ANewDefaultAddressIsTheOnlyDefault) {
    const Json reply = call("SenderAddressBook", addressRequest("add", address("A-NEW", "赵六", "1"))).body;
    EXPECT_EQ(reply["message"], "成功");
    const Json all = addresses();
    int defaults = 0;
    // Counts the entries whose flag is "1".
    for (const Json& a : all["data"]) defaults += a["flag"] == "1";
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(addressById("A-NEW")["flag"], "1");
    EXPECT_EQ(addressById("A-NEW")["linkMan"], "赵六");
}

TEST_F(ParcelServiceTest, UpdateWithEmptyMembersOnlyClearsTheDefault) {
    // What the app sends to take the default away from the old address.
    const Json clear = {{"id", "20240101080000000101"},
                        {"customer", kDemoMobile},
                        {"linkMan", ""},
                        {"province", ""},
                        {"city", ""},
                        {"county", ""},
                        {"address", ""},
                        {"tel", ""},
                        {"flag", "0"},
                        {"addressType", "寄件人"}};
    // Members sent empty are left as stored, so only the flag changes.
    EXPECT_EQ(call("SenderAddressBook", addressRequest("upd", clear)).body["message"], "成功");
    const Json a = addressById("20240101080000000101");
    EXPECT_EQ(a["flag"], "0");
    EXPECT_EQ(a["linkMan"], "张三");
    EXPECT_EQ(a["address"], "科技南路18号");

    // A full edit replaces the stored values and makes this entry the default, and the old default
    // gives way again.
    Json edit = address("20240101080000000102", "张三丰", "1");
    EXPECT_EQ(call("SenderAddressBook", addressRequest("upd", edit)).body["message"], "成功");
    EXPECT_EQ(addressById("20240101080000000102")["linkMan"], "张三丰");
    EXPECT_EQ(addressById("20240101080000000102")["county"], "福田区");
    const Json all = addresses();
    int defaults = 0;
    for (const Json& row : all["data"]) defaults += row["flag"] == "1";
    EXPECT_EQ(defaults, 1);
}

TEST_F(ParcelServiceTest, DeleteRemovesTheAddress) {
    // A delete needs no more than the id, the customer, the flag and the type.
    const Json book = {
        {"id", "20240101080000000103"}, {"customer", kDemoMobile}, {"flag", "1"}, {"addressType", "寄件人"}};
    EXPECT_EQ(call("SenderAddressBook", addressRequest("del", book)).body["message"], "成功");
    EXPECT_TRUE(addressById("20240101080000000103").is_null());
    // The entry is already gone, so a second delete gets the unknown code.
    const Json again = call("SenderAddressBook", addressRequest("del", book)).body;
    EXPECT_EQ(again["code"], "8006");
    EXPECT_NE(again["message"], "成功");
}

TEST_F(ParcelServiceTest, AddressChangesAreRefusedWhenTheyCannotApply) {
    // The same entry sent as an object instead of inside the array.
    Json asObject = addressRequest("add", address("X1", "甲", "0"));
    asObject["addressBooks"] = address("X1", "甲", "0");
    // Two entries in one request.
    Json two = addressRequest("add", address("X2", "乙", "0"));
    two["addressBooks"].push_back(address("X3", "丙", "0"));
    const struct {
        const char* what;
        Json params;
        const char* code;
    } cases[] = {
        {"id used before", addressRequest("add", address("20240101080000000101", "甲", "0")), "8002"},
        {"no id", addressRequest("add", address("", "甲", "0")), "8002"},
        {"no contact", addressRequest("add", address("X4", "", "0")), "8002"},
        {"unknown customer", addressRequest("add", address("X5", "甲", "0"), "13900000000"), "8004"},
        {"address as an object", asObject, "8002"},
        {"two addresses", two, "8002"},
        {"update of an unknown id", addressRequest("upd", address("NOPE", "甲", "0")), "8006"},
        {"update of another customer's address",
         addressRequest("upd", address("20240101080000000101", "甲", "0"), "15912345678"), "8006"},
        {"unknown operation", addressRequest("merge", address("X6", "甲", "0")), "8002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json reply = call("SenderAddressBook", c.params).body;
        EXPECT_EQ(reply["code"], c.code);
        EXPECT_NE(reply["message"], "成功");
    }
    // After every refusal the book still has its three entries, and the entry whose id was reused
    // keeps its contact.
    EXPECT_EQ(addresses()["data"].size(), 3u);
    EXPECT_EQ(addressById("20240101080000000101")["linkMan"], "张三");
}

TEST_F(ParcelServiceTest, SqlLookingValuesAreStoredAndReturnedUnchanged) {
    // No blanks: the app's signer removes them from the params text anyway.
    const std::string name = "Robert');DROP/**/TABLE/**/addresses;--";
    const std::string street = "1'OR'1'='1\"\\%_";
    // The id itself carries quote and comment characters too.
    Json book = address("id';DELETE/**/FROM/**/addresses;--", name, "0");
    book["address"] = street;
    ASSERT_EQ(call("SenderAddressBook", addressRequest("add", book)).body["message"], "成功");
    const Json stored = addressById("id';DELETE/**/FROM/**/addresses;--");
    EXPECT_EQ(stored["linkMan"], name);
    EXPECT_EQ(stored["address"], street);
    // Three demo entries plus the new one: no stored entry was removed.
    EXPECT_EQ(addresses()["data"].size(), 4u);
    // A waybill number made of quotes and comparisons matches nothing and gets the unknown code.
    EXPECT_EQ(track("1'OR'1'='1")["code"], "8006");
}

}  // namespace
}  // namespace courier_test
