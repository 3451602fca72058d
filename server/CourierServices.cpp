/*
 * Answers the courier API. handle takes the raw request target and parses its query text. It
 * requires the four members serviceCode, timestamp, digest and params, checks the digest computed
 * over params, bounds the nesting of params and parses it as a JSON object. answer then picks the
 * handler by service name; each handler validates what it reads through text and objectMember,
 * does its database work inside store_.locked, and wraps multi-statement writes in an
 * SqlTransaction. handle turns the handler's reply into an ApiReply with HTTP status, service name
 * and body. The Settings clock supplies every timestamp, which decides code expiry, which trace
 * steps show and order dates.
 */
#include "server/CourierServices.h"

#include <array>
#include <optional>
#include <utility>

#include "server/Crypto.h"
#include "server/QueryText.h"
#include "server/SqlStatement.h"
#include "server/SqlTransaction.h"
#include "server/TimeText.h"

namespace courier {

namespace {

using Json = nlohmann::ordered_json;
using In = nlohmann::json;

// In seconds: a code issued at t=1000 still checks at 1299 and is expired from 1300, since expiry
// tests now - issued_at >= 300.
constexpr std::int64_t kCodeLifetime = 5 * 60;
// Seconds between two sends to one mobile: after a send at t=1000, a send at 1059 is refused (59 <
// 60) and one at 1060 goes through.
constexpr std::int64_t kCodeInterval = 60;
// Once failures reaches 5 the stored code is refused even when the right code is then entered;
// only a new send resets the count.
constexpr int kCodeAttempts = 5;

// ordered_json keeps insertion order, so every reply serialises as code, message, data in that
// order; data defaults to the empty string, which refusals carry unless they pass an array.
Json reply(const char* code, const char* message, Json data = "") {
    Json r;
    r["code"] = code;
    r["message"] = message;
    r["data"] = std::move(data);
    return r;
}

// The app's requests nest four levels; anything far deeper is refused before it is parsed, so no
// reader of the value (the parser, a dump, the destructor) ever walks a deep tree.
constexpr int kMaxParamsDepth = 64;

// Counts brackets outside strings without recursing; the parser judges everything else.
bool nestsDeeperThan(std::string_view json, int limit) {
    // depth is the count of unclosed brackets; for {"a":[{}]} it peaks at 3, and with limit 64 the
    // 65th nested opener returns true.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote such as \" does not
            // end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Returns at the first opener past the limit, without scanning the rest of the text.
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            // Unbalanced or malformed text is not judged here; the parser rejects it afterwards.
            --depth;
        }
    }
    return false;
}

// Success is code 1000; badParams gives code 8002 with either the generic message or a specific
// one naming the failed check.
Json success(Json data = "") { return reply("1000", "成功", std::move(data)); }
Json badParams(const char* message = "参数错误") { return reply("8002", message); }

// A member read as text: a number becomes its decimal text, anything else that is not text is "".
std::string text(const In& object, const char* key) {
    // Reading from a non-object, or a missing key, gives "", which the handlers treat as an absent
    // member.
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // dump gives the number's JSON text, so {"mobile":13800000000} reads as "13800000000"; true,
    // null, arrays and objects read as "".
    if (it->is_number()) return it->dump();
    return {};
}

// The pointer aims into object itself, so it is valid only while that value lives; nullptr when
// the member is missing or not an object.
const In* objectMember(const In& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

bool isMobile(std::string_view s) {
    // Eleven ASCII digits starting 13, 15 or 18: "13912345678" passes, "14912345678" fails on its
    // second character and "1391234567x" fails in the loop.
    if (s.size() != 11 || s[0] != '1' || (s[1] != '3' && s[1] != '5' && s[1] != '8')) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isPassword(std::string_view s) {
    // Six to twelve ASCII letters or digits: "abc12" is too short, and any punctuation, space or
    // non-ASCII byte fails.
    if (s.size() < 6 || s.size() > 12) return false;
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    return true;
}

struct Account {
    std::int64_t id = 0;
    std::string mobile, userName, email, regTime, passwordHash;
};

// nullopt when no account has this mobile; otherwise the six columns in the order Account declares
// them.
std::optional<Account> findAccount(SqlDatabase& db, const std::string& mobile) {
    auto stmt = db.prepare(
        "SELECT id, mobile, user_name, email, reg_time, password_hash FROM accounts WHERE mobile = ?");
    stmt.bindAll(mobile);
    if (!stmt.step()) return std::nullopt;
    return Account{stmt.integer(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4), stmt.text(5)};
}

bool accountExists(SqlDatabase& db, const std::string& mobile) {
    // An empty mobile counts as no account without running a query.
    return !mobile.empty() && findAccount(db, mobile).has_value();
}

// The account as login stores it: the mobile number is the account id ("customer").
Json accountData(const Account& a) {
    Json data;
    data["id"] = std::to_string(a.id);
    data["customer"] = a.mobile;
    data["userName"] = a.userName;
    data["mobile"] = a.mobile;
    data["email"] = a.email;
    data["regTime"] = a.regTime;
    return data;
}

constexpr char kAddressColumns[] =
    "id, customer, link_man, province, city, county, address, tel, flag, address_type";

Json addressData(const SqlStatement& row, int first) {
    // kNames must list the same ten columns in the same order as kAddressColumns, since column
    // first + i is stored under kNames[i]; every value is read as text.
    static constexpr std::array<const char*, 10> kNames = {
        "id", "customer", "linkMan", "province", "city", "county", "address", "tel", "flag", "addressType"};
    Json data;
    for (std::size_t i = 0; i < kNames.size(); ++i) data[kNames[i]] = row.text(first + static_cast<int>(i));
    return data;
}

// Orders as the order list reads them; the status follows the waybill's trace.
constexpr char kOrderSelect[] =
    "SELECT orderno, customer, datetime, remark, waybill, link_man, tel, province, city, county, address "
    "FROM orders ";

// Reads row by index in kOrderSelect's column order (0 orderno, 1 customer, 2 datetime, 3 remark,
// 4 waybill, 5 link_man, 6 tel, 7 to 10 province, city, county, address). The status is recomputed
// at now, so one order can move through its trace's statuses between queries; the nested
// addressBook comes from the order's own columns with an empty id and fixed flag and type.
Json orderData(SqlDatabase& db, const SqlStatement& row, std::int64_t now) {
    Json order;
    order["orderno"] = row.text(0);
    order["customer"] = row.text(1);
    order["status"] = CourierStore::waybillStatus(db, row.text(4), now);
    order["datetime"] = row.text(2);
    order["remark"] = row.text(3);
    order["billcode"] = row.text(4);
    Json book;
    book["id"] = "";
    book["customer"] = row.text(1);
    book["linkMan"] = row.text(5);
    book["province"] = row.text(7);
    book["city"] = row.text(8);
    book["county"] = row.text(9);
    book["address"] = row.text(10);
    book["tel"] = row.text(6);
    book["flag"] = "1";
    book["addressType"] = "寄件人";
    order["addressBook"] = std::move(book);
    return order;
}

// At most one default per customer and address type: the stored address `id` keeps its flag, the other
// defaults of its type (as stored, after the add or update) lose theirs.
void makeSoleDefault(SqlDatabase& db, const std::string& customer, const std::string& id) {
    // Reads the type from the stored row, so an update that left addressType empty still uses the
    // type it kept.
    auto stored = db.prepare("SELECT address_type FROM addresses WHERE customer = ? AND id = ?");
    stored.bindAll(customer, id);
    stored.step();
    // Clears the flag of every other default of that customer and type: with A flagged '1' and B
    // just added with '1', A becomes '0' and B keeps its flag.
    db.prepare(
          "UPDATE addresses SET flag = '0' WHERE customer = ? AND address_type = ? AND id <> ? AND flag = "
          "'1'")
        .bindAll(customer, stored.text(0), id)
        .run();
}

}  // namespace

// Only a reference to store is kept, so the store must outlive this object.
CourierServices::CourierServices(CourierStore& store, Settings settings)
    : store_(store), settings_(std::move(settings)) {}

ApiReply CourierServices::handle(std::string_view target) {
    // result starts as status 200 with an empty service; the checks below run in order and the
    // first failure decides the reply.
    ApiReply result;
    // Every refusal sets status, code and a reply body; service stays "", so refused requests
    // carry no service name.
    auto refuse = [&](int status, const char* code, const char* message) {
        result.status = status;
        result.code = code;
        result.body = reply(code, message).dump();
        return result;
    };
    const auto query = parseQueryText(target);
    // A target whose query text cannot be parsed, or that lacks any of the four members, gets 400
    // with code 9002.
    if (!query) return refuse(400, "9002", "请求格式错误");
    for (const char* name : {"serviceCode", "timestamp", "digest", "params"}) {
        if (!query->count(name)) return refuse(400, "9002", "请求格式错误");
    }
    const std::string& service = query->at("serviceCode");
    const std::string& params = query->at("params");
    // The digest covers the params text exactly as received, with the app code and secret from
    // Settings; it is checked before any parsing, so a wrong digest gets 403 and code 9001 without
    // params being read.
    if (!sameText(query->at("digest"), requestDigest(params, settings_.appCode, settings_.digestSecret))) {
        return refuse(403, "9001", "签名校验失败");
    }
    if (nestsDeeperThan(params, kMaxParamsDepth)) return refuse(400, "9002", "请求格式错误");
    // With exceptions off the parser returns a discarded value on bad input instead of throwing; a
    // valid array or number at the top is refused too, since every handler reads members of an
    // object.
    In parsed = In::parse(params, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return refuse(400, "9002", "请求格式错误");

    Json answerJson;
    // Any std::exception from a handler or the database becomes 500 with code 9003; none of the
    // handler's reply is sent.
    try {
        answerJson = answer(service, parsed);
    } catch (const std::exception&) {
        return refuse(500, "9003", "服务器内部错误");
    }
    result.code = answerJson["code"].get<std::string>();
    // answer gives 9002 only for an unknown service name; every other code, refusals included,
    // keeps status 200 and records the service.
    if (result.code == "9002") {
        result.status = 400;  // a service we do not have
    } else {
        result.service = service;
    }
    // Compact output; the replace handler puts U+FFFD in place of invalid UTF-8 in stored text,
    // where the default would throw outside the try above.
    result.body = answerJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return result;
}

CourierServices::Json CourierServices::answer(std::string_view service, const In& params) {
    using Handler = Json (CourierServices::*)(const In&);
    // Linear search over the ten names; the match is exact and case-sensitive, and each handler is
    // called as a member of this object.
    static constexpr std::pair<std::string_view, Handler> kServices[] = {
        {"AppUser", &CourierServices::appUser},
        {"SendIdentifyCode", &CourierServices::sendIdentifyCode},
        {"CheckIdentifyCode", &CourierServices::checkIdentifyCode},
        {"Track", &CourierServices::track},
        {"AppOrder", &CourierServices::appOrder},
        {"AppOrderQuery", &CourierServices::appOrderQuery},
        {"SenderAddressBook", &CourierServices::senderAddressBook},
        {"Complaint", &CourierServices::complaint},
        {"SiteQuery", &CourierServices::siteQuery},
        {"ExpressAgingQuery", &CourierServices::expressAgingQuery},
    };
    for (const auto& [name, handler] : kServices) {
        if (name == service) return (this->*handler)(params);
    }
    return reply("9002", "未知的服务");
}

CourierServices::Json CourierServices::appUser(const In& params) {
    // Needs an appUser object; the number comes from its mobile member, else from its customer
    // member.
    const In* user = objectMember(params, "appUser");
    if (!user) return badParams();
    const std::string opType = text(params, "opType");
    std::string mobile = text(*user, "mobile");
    if (mobile.empty()) mobile = text(*user, "customer");
    if (mobile.empty()) return badParams("手机号码不能为空");
    const std::string password = text(*user, "password");

    // query answers an unknown number with 8004, a registered one asked without password with
    // 8005, a wrong password with 8003, and otherwise returns the account.
    if (opType == "query") {
        const auto account = store_.locked([&](SqlDatabase& db) { return findAccount(db, mobile); });
        if (!account) return reply("8004", "该手机号码未注册");
        // Asked without a password, the query only tells whether the number has an account.
        if (password.empty()) return reply("8005", "该手机号码已注册");
        if (!verifyPassword(password, account->passwordHash)) return reply("8003", "手机号码或密码错误");
        return success(accountData(*account));
    }
    if (opType == "add") {
        // Only add checks the formats of number and password.
        if (!isMobile(mobile)) return badParams("手机号码格式错误");
        if (!isPassword(password)) return badParams("密码格式错误");
        std::string regTime = text(*user, "regTime");
        // Without a regTime member the current local time is used in the format shown.
        if (regTime.empty()) regTime = localTimeText(now(), "%Y-%m-%d|%H:%M:%S");
        // Hashing runs before locked, so the store's lock is not held during the iterations.
        const std::string hash = hashPassword(password, settings_.passwordIterations);
        return store_.locked([&](SqlDatabase& db) {
            // ON CONFLICT DO NOTHING leaves changes() at 0 for a taken number, so the existence
            // check and the insert are one statement.
            db.prepare(
                  "INSERT INTO accounts(mobile, user_name, email, reg_time, password_hash) VALUES(?, ?, ?, "
                  "?, ?) "
                  "ON CONFLICT(mobile) DO NOTHING")
                .bindAll(mobile, text(*user, "userName"), text(*user, "email"), regTime, hash)
                .run();
            if (db.changes() == 0) return reply("8005", "该手机号码已注册");
            // Reads the row back so the reply carries the id the database assigned.
            return success(accountData(*findAccount(db, mobile)));
        });
    }
    if (opType == "upd") {
        // An empty member leaves the stored value as it is.
        std::string hash;
        if (!password.empty()) {
            if (!isPassword(password)) return badParams("密码格式错误");
            hash = hashPassword(password, settings_.passwordIterations);
        }
        return store_.locked([&](SqlDatabase& db) {
            db.prepare(
                  "UPDATE accounts SET user_name = COALESCE(NULLIF(?, ''), user_name), "
                  "email = COALESCE(NULLIF(?, ''), email), password_hash = COALESCE(NULLIF(?, ''), "
                  "password_hash) "
                  "WHERE mobile = ?")
                .bindAll(text(*user, "userName"), text(*user, "email"), hash, mobile)
                .run();
            // No row for the number, which upd does not format-check, gives 8004.
            if (db.changes() == 0) return reply("8004", "该手机号码未注册");
            return success(accountData(*findAccount(db, mobile)));
        });
    }
    return badParams("不支持的操作");
}

CourierServices::Json CourierServices::sendIdentifyCode(const In& params) {
    const std::string mobile = text(params, "mobile");
    if (!isMobile(mobile)) return badParams("手机号码格式错误");
    const std::int64_t t = now();
    // The code is drawn before the lock; the interval check and the upsert run under one lock, so
    // two sends cannot both pass the check.
    const std::string code = randomDigits(6);
    const bool sent = store_.locked([&](SqlDatabase& db) {
        auto last = db.prepare("SELECT issued_at FROM sms_codes WHERE mobile = ?");
        last.bindAll(mobile);
        // An earlier send within kCodeInterval seconds blocks this one; with no earlier row the
        // send always goes through.
        if (last.step() && t - last.integer(0) < kCodeInterval) return false;
        // The upsert replaces code and time and clears failures and used, so a fresh code gets all
        // five attempts.
        db.prepare(
              "INSERT INTO sms_codes(mobile, code, issued_at, failures, used) VALUES(?, ?, ?, 0, 0) "
              "ON CONFLICT(mobile) DO UPDATE SET code = excluded.code, issued_at = excluded.issued_at, "
              "failures = 0, used = 0")
            .bindAll(mobile, code, t)
            .run();
        return true;
    });
    if (!sent) return reply("8007", "验证码发送过于频繁，请稍后再试");
    // The log is the only place the code is delivered.
    settings_.log("SMS to " + mobile + ": verification code " + code + ", valid 5 minutes");
    return success();
}

CourierServices::Json CourierServices::checkIdentifyCode(const In& params) {
    const std::string mobile = text(params, "mobile");
    const std::string code = text(params, "checkcode");
    if (mobile.empty() || code.empty()) return badParams();
    const std::int64_t t = now();
    // The checks run in this order: no code or a used one, then expiry, then the failure count,
    // then the comparison; a code both expired and out of attempts answers as expired.
    return store_.locked([&](SqlDatabase& db) {
        auto row = db.prepare("SELECT code, issued_at, failures, used FROM sms_codes WHERE mobile = ?");
        row.bindAll(mobile);
        // A code already used answers like an unknown one.
        if (!row.step() || row.integer(3) != 0) return reply("8007", "验证码错误");
        if (t - row.integer(1) >= kCodeLifetime) return reply("8007", "验证码已过期，请重新获取");
        if (row.integer(2) >= kCodeAttempts) return reply("8007", "验证码已失效，请重新获取");
        if (!sameText(code, row.text(0))) {
            // Each wrong code adds one failure; after the fifth, later checks refuse until a new
            // send.
            db.prepare("UPDATE sms_codes SET failures = failures + 1 WHERE mobile = ?").bindAll(mobile).run();
            return reply("8007", "验证码错误");
        }
        // Marking the code used makes each code good for one successful check.
        db.prepare("UPDATE sms_codes SET used = 1 WHERE mobile = ?").bindAll(mobile).run();
        return success();
    });
}

CourierServices::Json CourierServices::track(const In& params) {
    const std::string waybill = text(params, "mailNo");
    if (waybill.empty()) return badParams("运单号不能为空");
    const std::int64_t t = now();
    return store_.locked([&](SqlDatabase& db) {
        auto known = db.prepare("SELECT 1 FROM waybills WHERE waybill = ?");
        known.bindAll(waybill);
        // An unknown waybill gives 8006 with an empty array as data rather than "".
        if (!known.step()) return reply("8006", "未查询到该运单信息", Json::array());
        // Only steps at or before now are shown, in time order with ties by insertion, so a booked
        // order's later steps appear as the clock passes their times.
        auto steps = db.prepare(
            "SELECT at, description FROM trace_steps WHERE waybill = ? AND at <= ? ORDER BY at, id");
        steps.bindAll(waybill, t);
        Json data = Json::array();
        while (steps.step()) {
            Json step;
            step["time"] = localTimeText(steps.integer(0));
            step["desc"] = steps.text(1);
            data.push_back(std::move(step));
        }
        return success(std::move(data));
    });
}

CourierServices::Json CourierServices::appOrder(const In& params) {
    const In* order = objectMember(params, "appOrder");
    const In* book = order ? objectMember(*order, "addressBook") : nullptr;
    if (!book) return badParams();
    // Aggregate initialisation, so these values must stay in the order of BookedOrder's members.
    BookedOrder booked{text(*order, "orderno"), text(*order, "customer"), text(*order, "remark"),
                       text(*book, "linkMan"),  text(*book, "tel"),       text(*book, "province"),
                       text(*book, "city"),     text(*book, "county"),    text(*book, "address")};
    // City and county may be empty; the customer is checked against the accounts below.
    if (booked.orderno.empty() || booked.linkMan.empty() || booked.tel.empty() || booked.province.empty() ||
        booked.address.empty()) {
        return badParams("请填写必填数据");
    }
    const std::int64_t t = now();
    return store_.locked([&](SqlDatabase& db) {
        // Customer existence and orderno uniqueness are checked inside the same locked call as the
        // booking.
        if (!accountExists(db, booked.customer)) return reply("8004", "该用户不存在");
        auto dup = db.prepare("SELECT 1 FROM orders WHERE orderno = ?");
        dup.bindAll(booked.orderno);
        if (dup.step()) return badParams("订单号重复");
        // The order, waybill and trace-step inserts of bookOrder commit together.
        SqlTransaction transaction(db);
        const std::string waybill = CourierStore::bookOrder(db, booked, t);
        transaction.commit();
        Json data;
        data["orderno"] = booked.orderno;
        data["billcode"] = waybill;
        // Status at the booking time t: the first trace step is at offset 0, so at least that
        // step's status is shown.
        data["status"] = CourierStore::waybillStatus(db, waybill, t);
        data["datetime"] = localTimeText(t);
        return success(std::move(data));
    });
}

CourierServices::Json CourierServices::appOrderQuery(const In& params) {
    const std::string customer = text(params, "customer");
    const std::string orderno = text(params, "orderno");
    const std::string startDate = text(params, "startDate");
    const std::string endDate = text(params, "endDate");
    if (customer.empty()) return badParams();
    // Dates are checked only when no orderno is given; with an orderno the dates are ignored.
    if (orderno.empty() && (!isDateText(startDate) || !isDateText(endDate))) return badParams("日期格式错误");
    const std::int64_t t = now();
    return store_.locked([&](SqlDatabase& db) {
        Json data = Json::array();
        if (!orderno.empty()) {
            auto row = db.prepare(std::string(kOrderSelect) + "WHERE customer = ? AND orderno = ?");
            row.bindAll(customer, orderno);
            // Returns 8006 with an empty array when the customer has no such order.
            if (!row.step()) return reply("8006", "订单不存在", Json::array());
            data.push_back(orderData(db, row, t));
            return success(std::move(data));
        }
        auto rows = db.prepare(std::string(kOrderSelect) +
                               "WHERE customer = ? AND datetime BETWEEN ? AND ? ORDER BY datetime, id");
        // Whole days: startDate D and endDate E become "D 00:00:00" and "E 23:59:59", compared as
        // text with the stored datetime, inclusive at both ends.
        rows.bindAll(customer, startDate + " 00:00:00", endDate + " 23:59:59");
        while (rows.step()) data.push_back(orderData(db, rows, t));
        return success(std::move(data));
    });
}

CourierServices::Json CourierServices::senderAddressBook(const In& params) {
    const std::string customer = text(params, "customer");
    const std::string opType = text(params, "opType");
    if (customer.empty()) return badParams();
    // query needs only the customer; the other three need the one-element addressBooks array
    // below.
    if (opType == "query") return queryAddresses(customer);
    if (opType != "add" && opType != "upd" && opType != "del") return badParams("不支持的操作");
    // add, upd and del carry the address as an array of one.
    const auto books = params.find("addressBooks");
    // Exactly one element is accepted: an empty array or two addresses are both refused with 8002.
    if (books == params.end() || !books->is_array() || books->size() != 1 || !(*books)[0].is_object()) {
        return badParams();
    }
    const In& book = (*books)[0];
    if (text(book, "id").empty()) return badParams("地址编号不能为空");
    if (opType == "add") return addAddress(customer, book);
    if (opType == "upd") return updateAddress(customer, book);
    // del uses only the id; the rest of the address is ignored.
    return deleteAddress(customer, text(book, "id"));
}

CourierServices::Json CourierServices::queryAddresses(const std::string& customer) {
    return store_.locked([&](SqlDatabase& db) {
        auto rows = db.prepare(std::string("SELECT ") + kAddressColumns +
                               " FROM addresses WHERE customer = ? ORDER BY seq");
        rows.bindAll(customer);
        Json data = Json::array();
        while (rows.step()) data.push_back(addressData(rows, 0));
        return success(std::move(data));
    });
}

CourierServices::Json CourierServices::addAddress(const std::string& customer, const In& book) {
    // add requires linkMan, tel, province and address; city, county and addressType may be empty.
    if (text(book, "linkMan").empty() || text(book, "tel").empty() || text(book, "province").empty() ||
        text(book, "address").empty()) {
        return badParams("请填写必填数据");
    }
    const std::string id = text(book, "id");
    std::string flag = text(book, "flag");
    // A missing flag stores '0', so a new address is not a default unless asked.
    if (flag.empty()) flag = "0";
    return store_.locked([&](SqlDatabase& db) {
        // The customer must have an account, looked up by mobile.
        if (!accountExists(db, customer)) return reply("8004", "该用户不存在");
        SqlTransaction transaction(db);
        // UNIQUE(customer, id) with DO NOTHING leaves changes() at 0 for an id this customer
        // already uses, answered with 8002.
        db.prepare(
              "INSERT INTO addresses(id, customer, link_man, province, city, county, address, tel, flag, "
              "address_type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(customer, id) DO NOTHING")
            .bindAll(id, customer, text(book, "linkMan"), text(book, "province"), text(book, "city"),
                     text(book, "county"), text(book, "address"), text(book, "tel"), flag,
                     text(book, "addressType"))
            .run();
        if (db.changes() == 0) return badParams("地址已存在");
        // Clearing other defaults runs in the same transaction as the insert and commits with it.
        if (flag == "1") makeSoleDefault(db, customer, id);
        transaction.commit();
        return success();
    });
}

CourierServices::Json CourierServices::updateAddress(const std::string& customer, const In& book) {
    const std::string id = text(book, "id");
    // The row is found by customer and id together, so another customer's id matches nothing.
    const std::string flag = text(book, "flag");
    return store_.locked([&](SqlDatabase& db) {
        SqlTransaction transaction(db);
        // An empty member keeps what is stored.
        db.prepare(
              "UPDATE addresses SET link_man = COALESCE(NULLIF(?, ''), link_man), "
              "province = COALESCE(NULLIF(?, ''), province), city = COALESCE(NULLIF(?, ''), city), "
              "county = COALESCE(NULLIF(?, ''), county), address = COALESCE(NULLIF(?, ''), address), "
              "tel = COALESCE(NULLIF(?, ''), tel), flag = COALESCE(NULLIF(?, ''), flag), "
              "address_type = COALESCE(NULLIF(?, ''), address_type) WHERE customer = ? AND id = ?")
            .bindAll(text(book, "linkMan"), text(book, "province"), text(book, "city"), text(book, "county"),
                     text(book, "address"), text(book, "tel"), flag, text(book, "addressType"), customer, id)
            .run();
        // No row for this customer and id gives 8006; a matched row counts as changed even when
        // every member was empty.
        if (db.changes() == 0) return reply("8006", "地址不存在");
        // Only a request flag of "1" clears the others; an empty flag keeps the stored flag
        // without touching other rows.
        if (flag == "1") makeSoleDefault(db, customer, id);
        transaction.commit();
        return success();
    });
}

CourierServices::Json CourierServices::deleteAddress(const std::string& customer, const std::string& id) {
    return store_.locked([&](SqlDatabase& db) {
        // Scoped to the customer, so another customer's address with the same id is untouched;
        // nothing deleted gives 8006.
        db.prepare("DELETE FROM addresses WHERE customer = ? AND id = ?").bindAll(customer, id).run();
        if (db.changes() == 0) return reply("8006", "地址不存在");
        return success();
    });
}

CourierServices::Json CourierServices::complaint(const In& params) {
    const std::string type = text(params, "complaintType");
    const std::string content = text(params, "content");
    // The type must be exactly one of the two accepted texts; anything else, empty included, is
    // refused.
    if (type != "投诉" && type != "建议") return badParams("不支持的类型");
    if (content.empty()) return badParams("内容不能为空");
    const In* book = objectMember(params, "addressBook");
    // Without an addressBook object, b refers to an empty object, so each contact member binds as
    // "" and the NOT NULL columns still get a value.
    const In none = In::object();
    const In& b = book ? *book : none;
    const std::int64_t t = now();
    return store_.locked([&](SqlDatabase& db) {
        // customer, billcode and tel are optional and stored as "" when absent.
        db.prepare(
              "INSERT INTO complaints(customer, complaint_type, billcode, content, tel, link_man, link_tel, "
              "province, city, county, address, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bindAll(text(params, "customer"), type, text(params, "billcode"), content, text(params, "tel"),
                     text(b, "linkMan"), text(b, "tel"), text(b, "province"), text(b, "city"),
                     text(b, "county"), text(b, "address"), t)
            .run();
        return success();
    });
}

CourierServices::Json CourierServices::siteQuery(const In& params) {
    const std::string province = text(params, "province");
    if (province.empty()) return badParams("请选择地区");
    // City and county are compared for equality too, so leaving them empty matches only places
    // stored with empty city and district.
    return store_.locked([&](SqlDatabase& db) {
        auto rows = db.prepare(
            "SELECT name, tel, city || district || street || number FROM places "
            "WHERE is_site = 1 AND province = ? AND city = ? AND district = ? ORDER BY id");
        rows.bindAll(province, text(params, "city"), text(params, "county"));
        Json data = Json::array();
        while (rows.step()) {
            Json site;
            site["siteName"] = rows.text(0);
            site["tel"] = rows.text(1);
            site["address"] = rows.text(2);
            data.push_back(std::move(site));
        }
        return success(std::move(data));
    });
}

CourierServices::Json CourierServices::expressAgingQuery(const In& params) {
    // The key is read exactly as spelled here; changing the spelling stops the sender's province
    // from being found.
    const std::string fromProvince = text(params, "senderPorvince");
    const std::string fromCity = text(params, "senderCity");
    const std::string toProvince = text(params, "destinationProvince");
    const std::string toCity = text(params, "destinationCity");
    if (fromProvince.empty() || fromCity.empty() || toProvince.empty() || toCity.empty()) return badParams();
    return store_.locked([&](SqlDatabase& db) {
        // A route matches in either direction: the second half binds the pair swapped, so a stored
        // A to B row also answers B to A; LIMIT 1 takes one row if both exist.
        auto row = db.prepare(
            "SELECT duration FROM delivery_times WHERE (from_province = ? AND from_city = ? AND to_province "
            "= ? "
            "AND to_city = ?) OR (from_province = ? AND from_city = ? AND to_province = ? AND to_city = ?) "
            "LIMIT 1");
        row.bindAll(fromProvince, fromCity, toProvince, toCity, toProvince, toCity, fromProvince, fromCity);
        if (!row.step()) return reply("8006", "暂无该线路的时效信息");
        // data is the duration text itself, not an object.
        return success(row.text(0));
    });
}

}  // namespace courier
