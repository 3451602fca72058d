/*
 * Keeps the courier database. open opens the file and switches a named file to WAL. When the file
 * is empty, reset or of another layout version, open drops every table, recreates them and loads
 * the demo data in one transaction; a database with tables but no meta table is refused. bookOrder
 * and waybillStatus are static and work on a database handle passed in, so callers run them inside
 * their own lock and transaction. bookOrder writes an order, its new waybill and three trace steps
 * timed from the booking, and waybillStatus reads back the latest status those steps have reached
 * at a given time.
 */
#include "server/CourierStore.h"

#include <optional>
#include <stdexcept>

#include "server/SqlStatement.h"
#include "server/SqlTransaction.h"
#include "server/TimeText.h"

namespace courier {

namespace {

// Stored in meta under 'layout'; a file with any other value, or none, is rebuilt and its data
// dropped.
constexpr char kLayoutVersion[] = "1";

// Lists every table kCreateTables makes, so a rebuild never meets an existing table.
constexpr char kDropTables[] = R"sql(
DROP TABLE IF EXISTS meta;
DROP TABLE IF EXISTS accounts;
DROP TABLE IF EXISTS sms_codes;
DROP TABLE IF EXISTS waybills;
DROP TABLE IF EXISTS trace_steps;
DROP TABLE IF EXISTS orders;
DROP TABLE IF EXISTS addresses;
DROP TABLE IF EXISTS complaints;
DROP TABLE IF EXISTS places;
DROP TABLE IF EXISTS delivery_times;
)sql";

// accounts' UNIQUE mobile and addresses' UNIQUE(customer, id) back the ON CONFLICT inserts of the
// services; seq keeps insertion order for the address list, and a NULL trace status is skipped by
// waybillStatus.
constexpr char kCreateTables[] = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  mobile TEXT NOT NULL UNIQUE,
  user_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  reg_time TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL);
CREATE TABLE sms_codes(
  mobile TEXT PRIMARY KEY,
  code TEXT NOT NULL,
  issued_at INTEGER NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE TABLE waybills(waybill TEXT PRIMARY KEY, created_at INTEGER NOT NULL);
CREATE TABLE trace_steps(
  id INTEGER PRIMARY KEY,
  waybill TEXT NOT NULL,
  at INTEGER NOT NULL,
  description TEXT NOT NULL,
  status TEXT);
CREATE INDEX trace_steps_by_waybill ON trace_steps(waybill, at);
CREATE TABLE orders(
  id INTEGER PRIMARY KEY,
  orderno TEXT NOT NULL UNIQUE,
  customer TEXT NOT NULL,
  waybill TEXT NOT NULL,
  booked_at INTEGER NOT NULL,
  datetime TEXT NOT NULL,
  remark TEXT NOT NULL DEFAULT '',
  link_man TEXT NOT NULL,
  tel TEXT NOT NULL,
  province TEXT NOT NULL,
  city TEXT NOT NULL,
  county TEXT NOT NULL,
  address TEXT NOT NULL);
CREATE INDEX orders_by_customer ON orders(customer, datetime);
CREATE TABLE addresses(
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL,
  customer TEXT NOT NULL,
  link_man TEXT NOT NULL,
  province TEXT NOT NULL,
  city TEXT NOT NULL,
  county TEXT NOT NULL,
  address TEXT NOT NULL,
  tel TEXT NOT NULL,
  flag TEXT NOT NULL,
  address_type TEXT NOT NULL,
  UNIQUE(customer, id));
CREATE TABLE complaints(
  seq INTEGER PRIMARY KEY,
  customer TEXT NOT NULL,
  complaint_type TEXT NOT NULL,
  billcode TEXT NOT NULL,
  content TEXT NOT NULL,
  tel TEXT NOT NULL,
  link_man TEXT NOT NULL,
  link_tel TEXT NOT NULL,
  province TEXT NOT NULL,
  city TEXT NOT NULL,
  county TEXT NOT NULL,
  address TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE places(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  province TEXT NOT NULL,
  city TEXT NOT NULL,
  district TEXT NOT NULL,
  street TEXT NOT NULL,
  number TEXT NOT NULL,
  lat REAL NOT NULL,
  lng REAL NOT NULL,
  tel TEXT NOT NULL DEFAULT '',
  is_site INTEGER NOT NULL DEFAULT 0);
CREATE INDEX places_sites ON places(province, city, district) WHERE is_site = 1;
CREATE TABLE delivery_times(
  from_province TEXT NOT NULL,
  from_city TEXT NOT NULL,
  to_province TEXT NOT NULL,
  to_city TEXT NOT NULL,
  duration TEXT NOT NULL,
  PRIMARY KEY(from_province, from_city, to_province, to_city));
)sql";

// The layout version the file was made with; "" for an empty file; nullopt for a database that
// some other program made (tables, but not ours), which is left alone.
std::optional<std::string> layoutVersion(SqlDatabase& db) {
    // One query counts all tables and those named meta: an empty file gives 0 tables and "",
    // tables without meta give nullopt, and meta without a layout row gives "".
    auto tables = db.prepare(
        "SELECT count(*), count(CASE WHEN name = 'meta' THEN 1 END) FROM sqlite_master "
        "WHERE type = 'table'");
    tables.step();
    if (tables.integer(0) == 0) return std::string();
    if (tables.integer(1) == 0) return std::nullopt;
    auto stmt = db.prepare("SELECT value FROM meta WHERE key = 'layout'");
    return stmt.step() ? stmt.text(0) : std::string();
}

}  // namespace

std::unique_ptr<CourierStore> CourierStore::open(const std::string& path, bool reset, std::int64_t now,
                                                 int passwordIterations, std::string* error) {
    auto db = SqlDatabase::open(path, error);
    if (!db) return nullptr;
    if (!path.empty() && !db->exec("PRAGMA journal_mode=WAL")) {
        if (error) *error = db->lastError();
        return nullptr;
    }
    if (!db->exec("PRAGMA synchronous=NORMAL")) {
        if (error) *error = db->lastError();
        return nullptr;
    }
    std::unique_ptr<CourierStore> store(new CourierStore(std::move(*db)));
    try {
        const auto layout = layoutVersion(store->db_);
        // A foreign database is refused before anything is written to it.
        if (!layout) throw std::runtime_error(path + " holds another program's database");
        // Any exception from the rebuild is caught below and turned into nullptr with its message.
        if (reset || *layout != kLayoutVersion) {
            SqlTransaction transaction(store->db_);
            store->createTables();
            store->loadDemoData(now, passwordIterations);
            transaction.commit();
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return store;
}

void CourierStore::createTables() {
    // A failed script throws, and open reports its message.
    if (!db_.exec(kDropTables) || !db_.exec(kCreateTables)) throw std::runtime_error(db_.lastError());
    db_.prepare("INSERT INTO meta(key, value) VALUES('layout', ?)")
        .bindAll(std::string(kLayoutVersion))
        .run();
}

std::string CourierStore::bookOrder(SqlDatabase& db, const BookedOrder& order, std::int64_t at) {
    // Booked waybills are numbered apart from the demo ones: 9 and eleven digits.
    // Only the server writes waybill numbers, all of twelve digits, so text order is number order.
    auto last = db.prepare(
        "SELECT waybill FROM waybills WHERE waybill BETWEEN '900000000000' AND '999999999999' "
        "ORDER BY waybill DESC LIMIT 1");
    // The highest booked number plus one: after '900000000041' comes '900000000042', and the first
    // booking gets '900000000001'.
    const std::string waybill = std::to_string(last.step() ? std::stoll(last.text(0)) + 1 : 900000000001LL);

    db.prepare(
          "INSERT INTO orders(orderno, customer, waybill, booked_at, datetime, remark, link_man, tel, "
          "province, "
          "city, county, address) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bindAll(order.orderno, order.customer, waybill, at, localTimeText(at), order.remark, order.linkMan,
                 order.tel, order.province, order.city, order.county, order.address)
        .run();
    // The waybill row is what lets track find the number.
    db.prepare("INSERT INTO waybills(waybill, created_at) VALUES(?, ?)").bindAll(waybill, at).run();

    // The early steps name city and county in brackets: city C and county D give "【CD】".
    const std::string where = "【" + order.city + order.county + "】";
    struct Step {
        std::int64_t after;
        std::string description;
        const char* status;
    };
    // Offsets from the booking time; with kInDeliveryAfter and kSignedAfter increasing, the status
    // moves through the three as the clock passes each.
    const Step steps[] = {
        {0, where + "订单已接单，快递员将尽快上门取件", "已接单"},
        {kInDeliveryAfter, where + "快递员已取件，快件配送中", "配送中"},
        {kSignedAfter, "快件已签收，签收人：本人。感谢使用鹭程快递", "已签收"},
    };
    auto insert = db.prepare("INSERT INTO trace_steps(waybill, at, description, status) VALUES(?, ?, ?, ?)");
    for (const Step& step : steps) {
        insert.bindAll(waybill, at + step.after, step.description, std::string(step.status)).run();
        // reset lets the same statement run again with the next step's values.
        insert.reset();
    }
    return waybill;
}

// The latest step at or before now that has a status, ties broken by the later id; "" for an
// unknown waybill or before any step is due.
std::string CourierStore::waybillStatus(SqlDatabase& db, const std::string& waybill, std::int64_t now) {
    auto stmt = db.prepare(
        "SELECT status FROM trace_steps WHERE waybill = ? AND at <= ? AND status IS NOT NULL "
        "ORDER BY at DESC, id DESC LIMIT 1");
    stmt.bindAll(waybill, now);
    return stmt.step() ? stmt.text(0) : std::string();
}

}  // namespace courier
