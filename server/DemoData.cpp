// The data a new server starts with, so the app can be used at once: one account, its sender
// addresses and orders, waybills with traces, service sites, places of the map and delivery times.
// Times are relative to the moment the data is made, so traces and order dates look current.

#include "server/CourierStore.h"
#include "server/Crypto.h"
#include "server/SqlStatement.h"
#include "server/TimeText.h"

namespace courier {

namespace {

// Demo times are offsets in seconds from the now passed to loadDemoData.
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// The demo account's mobile number, also stored as the customer of every demo address and booked
// order.
constexpr char kDemoMobile[] = "13800138000";
// Only its hash, made with the caller's iteration count, is stored.
constexpr char kDemoPassword[] = "abc123";

// One row of the places table; sites and landmarks share this layout, with landmarks carrying an
// empty tel.
struct Place {
    const char* name;
    const char* province;
    const char* city;
    const char* district;
    const char* street;
    const char* number;
    double lat;
    double lng;
    const char* tel;  // service sites only
};

// Service sites: what the site query lists and the map finds under the brand's name.
constexpr Place kSites[] = {
    {"鹭程快递南山科技园网点", "广东省", "深圳市", "南山区", "科技南路", "18号", 22.5405, 113.9530,
     "0755-86001001"},
    {"鹭程快递蛇口网点", "广东省", "深圳市", "南山区", "工业八路", "66号", 22.4880, 113.9170,
     "0755-86001002"},
    {"鹭程快递福田中心网点", "广东省", "深圳市", "福田区", "深南大道", "6008号", 22.5410, 114.0550,
     "0755-83001003"},
    {"鹭程快递天河体育西网点", "广东省", "广州市", "天河区", "体育西路", "101号", 23.1350, 113.3230,
     "020-38001001"},
    {"鹭程快递珠江新城网点", "广东省", "广州市", "天河区", "花城大道", "85号", 23.1200, 113.3280,
     "020-38001002"},
    {"鹭程快递东直门网点", "北京市", "北京市", "东城区", "东直门内大街", "12号", 39.9410, 116.4270,
     "010-64001001"},
    {"鹭程快递国贸网点", "北京市", "北京市", "朝阳区", "建国路", "88号", 39.9080, 116.4600, "010-85001002"},
    {"鹭程快递陆家嘴网点", "上海市", "上海市", "浦东新区", "世纪大道", "100号", 31.2350, 121.5050,
     "021-58001001"},
    {"鹭程快递文三路网点", "浙江省", "杭州市", "西湖区", "文三路", "259号", 30.2780, 120.1300,
     "0571-88001001"},
};

// Other places: more points for the reverse geocode.
constexpr Place kLandmarks[] = {
    {"深圳湾公园", "广东省", "深圳市", "南山区", "滨海大道", "2008号", 22.5150, 113.9500, ""},
    {"市民中心", "广东省", "深圳市", "福田区", "福中三路", "1号", 22.5440, 114.0590, ""},
    {"广州塔", "广东省", "广州市", "海珠区", "阅江西路", "222号", 23.1066, 113.3245, ""},
    {"王府井步行街", "北京市", "北京市", "东城区", "王府井大街", "255号", 39.9140, 116.4110, ""},
    {"东方明珠", "上海市", "上海市", "浦东新区", "世纪大道", "1号", 31.2397, 121.4998, ""},
    {"西湖文化广场", "浙江省", "杭州市", "拱墅区", "中山北路", "580号", 30.2770, 120.1640, ""},
};

// One row of delivery_times: origin and destination by province and city, with the duration text
// stored unchanged.
struct Duration {
    const char* fromProvince;
    const char* fromCity;
    const char* toProvince;
    const char* toCity;
    const char* text;
};

// Looked up in either direction.
constexpr Duration kDurations[] = {
    {"广东省", "深圳市", "广东省", "深圳市", "当日达"}, {"广东省", "深圳市", "广东省", "广州市", "1天"},
    {"广东省", "深圳市", "北京市", "北京市", "2天"},    {"广东省", "深圳市", "上海市", "上海市", "2天"},
    {"广东省", "深圳市", "浙江省", "杭州市", "2天"},    {"广东省", "广州市", "北京市", "北京市", "2天"},
    {"广东省", "广州市", "上海市", "上海市", "2天"},    {"北京市", "北京市", "北京市", "北京市", "当日达"},
    {"北京市", "北京市", "上海市", "上海市", "2天"},    {"北京市", "北京市", "浙江省", "杭州市", "2-3天"},
    {"上海市", "上海市", "上海市", "上海市", "当日达"}, {"上海市", "上海市", "浙江省", "杭州市", "1天"},
};

// A sender address of the demo account; every field, flag included, is stored as the text given
// here.
struct Address {
    const char* id;
    const char* linkMan;
    const char* tel;
    const char* province;
    const char* city;
    const char* county;
    const char* address;
    const char* flag;
};

// The ids are fixed 20-character strings, so they come out identical each time the demo data is
// made.
constexpr Address kAddresses[] = {
    {"20240101080000000101", "张三", "13800138000", "广东省", "深圳市", "南山区", "科技南路18号", "1"},
    {"20240101080000000102", "张三", "13800138000", "北京市", "北京市", "朝阳区", "建国路88号", "0"},
    {"20240101080000000103", "李四", "13912345678", "上海市", "上海市", "浦东新区", "世纪大道100号", "0"},
};

struct TraceStep {
    std::int64_t offset;  // from the moment the demo data is made; later steps appear as time passes
    const char* description;
};

// Steps are listed in time order, and the first step's time also becomes the waybill's created_at,
// so every list needs at least one step.
struct Waybill {
    const char* number;
    std::initializer_list<TraceStep> steps;
};

}  // namespace

// Each table gets one prepared statement that is bound, run and reset per row. Everything here is
// inserted in one pass, with the booked orders last through bookOrder.
void CourierStore::loadDemoData(std::int64_t now, int passwordIterations) {
    // The registration time is thirty days before now, written with a '|' between the date and the
    // time.
    db_.prepare(
           "INSERT INTO accounts(mobile, user_name, email, reg_time, password_hash) VALUES(?, ?, ?, ?, ?)")
        .bindAll(std::string(kDemoMobile), std::string("张三"), std::string("demo@example.com"),
                 localTimeText(now - 30 * kDay, "%Y-%m-%d|%H:%M:%S"),
                 hashPassword(kDemoPassword, passwordIterations))
        .run();

    auto place = db_.prepare(
        "INSERT INTO places(name, province, city, district, street, number, lat, lng, tel, is_site) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Generic so it takes both arrays; isSite is 1 for sites and 0 for landmarks, and this flag
    // alone separates them in the one places table.
    auto addPlaces = [&](const auto& places, int isSite) {
        for (const Place& p : places) {
            place
                .bindAll(p.name, p.province, p.city, p.district, p.street, p.number, p.lat, p.lng, p.tel,
                         isSite)
                .run();
            // Reset so the same statement can be bound and run again for the next row.
            place.reset();
        }
    };
    addPlaces(kSites, 1);
    addPlaces(kLandmarks, 0);

    auto duration = db_.prepare(
        "INSERT INTO delivery_times(from_province, from_city, to_province, to_city, duration) "
        "VALUES(?, ?, ?, ?, ?)");
    for (const Duration& d : kDurations) {
        duration.bindAll(d.fromProvince, d.fromCity, d.toProvince, d.toCity, d.text).run();
        duration.reset();
    }

    auto address = db_.prepare(
        "INSERT INTO addresses(id, customer, link_man, province, city, county, address, tel, flag, "
        "address_type) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, '寄件人')");
    for (const Address& a : kAddresses) {
        address.bindAll(a.id, kDemoMobile, a.linkMan, a.province, a.city, a.county, a.address, a.tel, a.flag)
            .run();
        address.reset();
    }

    const Waybill waybills[] = {
        {"100000000001",
         {{-72 * kHour, "【广州市天河区】天河体育西网点 已揽收"},
          {-70 * kHour, "【广州市】快件已发往 深圳转运中心"},
          {-60 * kHour, "【深圳市】快件已到达 深圳转运中心"},
          {-52 * kHour, "【深圳市南山区】南山科技园网点 派件员正在派件"},
          {-50 * kHour, "【深圳市南山区】快件已签收，签收人：本人"}}},
        {"100000000002",
         {{-20 * kHour, "【深圳市福田区】福田中心网点 已揽收"},
          {-18 * kHour, "【深圳市】快件已发往 北京转运中心"},
          {-2 * kHour, "【北京市】快件已到达 北京转运中心"},
          {4 * kHour, "【北京市东城区】东直门网点 派件员正在派件"},
          {8 * kHour, "【北京市东城区】快件已签收，签收人：门卫"}}},
        {"100000000003", {{-10 * kMinute, "【上海市浦东新区】陆家嘴网点 已揽收"}}},
    };
    auto waybill = db_.prepare("INSERT INTO waybills(waybill, created_at) VALUES(?, ?)");
    auto step = db_.prepare("INSERT INTO trace_steps(waybill, at, description) VALUES(?, ?, ?)");
    for (const Waybill& w : waybills) {
        // created_at is the first step's time; for the first waybill that is 72 hours before now.
        waybill.bindAll(w.number, now + w.steps.begin()->offset).run();
        waybill.reset();
        // Steps with positive offsets are stored now but lie in the future: the second waybill's
        // delivery and signing, 4 and 8 hours ahead, come due only as time passes.
        for (const TraceStep& s : w.steps) {
            step.bindAll(w.number, now + s.offset, s.description).run();
            step.reset();
        }
    }

    // Orders booked two days, one hour and ten minutes ago: one signed for, one in delivery, one
    // just accepted.
    const std::int64_t bookedAgo[] = {2 * kDay, kHour, 10 * kMinute};
    // Serials 101, 102 and 103 close the three order numbers, keeping them distinct even when two
    // bookings fall in the same second.
    int serial = 101;
    for (std::int64_t ago : bookedAgo) {
        const std::int64_t at = now - ago;
        // Every demo order is sent from the first demo address.
        const Address& a = kAddresses[0];
        // Order number: the booking time to the second as 14 digits, then "000", the serial, then
        // a fixed suffix.
        BookedOrder order{localTimeText(at, "%Y%m%d%H%M%S") + "000" + std::to_string(serial++) + "APP_CUS",
                          kDemoMobile,
                          "",
                          a.linkMan,
                          a.tel,
                          a.province,
                          a.city,
                          a.county,
                          a.address};
        // bookOrder gives each order a new waybill traced from its booking time. With
        // kInDeliveryAfter at 30 minutes and kSignedAfter at 2 hours, the orders booked 2 days, 1
        // hour and 10 minutes ago are signed for, in delivery and accepted. The returned waybill
        // number is not needed here.
        bookOrder(db_, order, at);
    }
}

}  // namespace courier
