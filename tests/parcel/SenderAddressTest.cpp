// The sender address book: the list read from the local table (and from the server while the table
// holds nothing of the customer's), the new-address and edit forms with their one-default rule, the
// delete, and how the local table is put back when the server refuses a change or the request fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "parcel/AddAddressViewController.h"
#include "parcel/AddressTableViewCell.h"
#include "parcel/AddressViewController.h"
#include "parcel/ModifyAddressViewController.h"
#include "parcel/SenderAddressParams.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "service/PubFunction.h"
#include "service/kxCurl.h"
#include "service/kxDB.h"
#include "shell/ChooseAreaViewController.h"
#include "shell/LoginState.h"
#include "tests/support/AppTestKit.h"
#include "tests/support/ScopedHooks.h"

namespace {

using apptest::AppSession;
using apptest::CannedServer;

// This is the customer stored at login and written into every local row.
constexpr char kCustomer[] = "13800138000";
constexpr char kAccepted[] = R"({"code":"1000","message":"成功","data":""})";
// A refusal; its code differs from the "1000" that kAccepted carries.
constexpr char kRefused[] = R"({"code":"8006","message":"没有找到数据"})";

// A row as the tests compare them: linkMan, tell, area, detail, flag, num, type.
using Row = std::vector<std::string>;

// Rows come back in rowid order, each holding eight strings with the customer last. A column the
// row lacks reads as "<null>".
std::vector<Row> localRows() {
    std::vector<Row> out;
    auto rows = kxDB::mkxDb().getdata("select * from senderaddress order by rowid");
    for (auto& row : rows.value_or(kxDB::Rows{})) {
        Row r;
        for (const char* c : {"linkMan", "tell", "area", "detail", "flag", "num", "type", "customer"}) {
            auto it = row.find(c);
            r.push_back(it == row.end() ? "<null>" : std::get<std::string>(it->second));
        }
        out.push_back(r);
    }
    return out;
}

// The num doubles as the address's id, and the detail is "路" plus that num, so a row can be
// matched to its id.
void addLocal(const std::string& linkMan, const std::string& flag, const std::string& num) {
    ASSERT_TRUE(kxDB::mkxDb().execBySql(
        "insert into senderaddress (linkMan, tell, area, detail, flag, num, type, customer) "
        "values (?, ?, ?, ?, ?, ?, ?, ?)",
        {linkMan, std::string("13912345678"), std::string("广东省 深圳市 南山区"), "路" + num, flag, num,
         std::string("寄件人"), std::string(kCustomer)}));
}

// 甲 (id "1") and the default 乙 (id "2").
void jiaAndDefaultYi() {
    // 甲 is inserted first, so table order is 甲, 乙, while the list shows the default 乙 first.
    addLocal("甲", "0", "1");
    addLocal("乙", "1", "2");
}

// The address book opened from the me tab by a logged-in customer, with the local rows given first.
struct Book {
    // The seed runs after login but before the me tab opens, so the list's first load already
    // finds the rows. The list is the stack's front controller, so the pointer still reaches it
    // after forms are pushed over it.
    explicit Book(const std::function<void()>& seed = {}) {
        LoginState::storeAfterLogin(plat::Json::Value{{"customer", kCustomer}}, "pw");
        if (seed) seed();
        EXPECT_TRUE(app.selectTab(1));
        EXPECT_TRUE(app->tapRow(0, 1, "tableView"));
        list = dynamic_cast<AddressViewController*>(app.topStack()->viewControllers().front().get());
        EXPECT_NE(list, nullptr);
    }
    plat::TextField& field(const char* outlet) { return *app->findOutletAs<plat::TextField>(outlet); }
    void fill(const std::string& name, const std::string& tell, const std::string& area,
              const std::string& detail) {
        EXPECT_TRUE(apptest::fillFields(
            app.harness(), {{"name", name}, {"tell", tell}, {"area", area}, {"detail", detail}}));
    }
    std::vector<std::string> messages() { return app.alertMessages(); }
    // Names in the order the list holds its items, which is the shown order.
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (auto& row : list->items()) out.push_back(row.linkMan);
        return out;
    }
    // Opens the new-address form and turns its default switch on or leaves it off.
    void openAdd(bool asDefault) {
        ASSERT_TRUE(app->tapAction("add:"));
        ASSERT_EQ(app.topTitle(), "新增地址");
        if (asDefault) {
            ASSERT_TRUE(app->tapAction("switchArea:"));
        }
    }
    // The new-address form filled with 丙 as the new default.
    void openAddOfBing() {
        openAdd(true);
        fill("丙", "13912345678", "广东省 深圳市 南山区", "路3");
    }
    // The row counts in shown order, where defaults come first.
    void openEdit(long row) {
        ASSERT_TRUE(app->tapRow(0, row, "tableView"));
        ASSERT_EQ(app.topTitle(), "修改地址");
    }

    AppSession app;
    AddressViewController* list = nullptr;
};

// Throws nlohmann's parse_error when the text is not JSON.
nlohmann::json params(const std::string& text) { return nlohmann::json::parse(text); }

// 乙 is listed first as the default, then 甲 and 丙 in table order. Only row 0 shows the mr mark. The
// address line is the area, a space, and the detail. Each edit screen has the switch on only for
// the default, and type "寄件人". Nothing is sent to the server.
TEST(SenderAddressBook, LocalRowsAreListedDefaultsFirstWithoutAskingTheServer) {
    CannedServer server(kAccepted);
    Book book([] {
        addLocal("甲", "0", "1");
        addLocal("乙", "1", "2");
        addLocal("丙", "0", "3");
    });
    EXPECT_EQ(book.app.topTitle(), "寄件地址");
    EXPECT_EQ(book.shownNames(), (std::vector<std::string>{"乙", "甲", "丙"}));
    plat::TableView* table = book.app->findTable("tableView");
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    for (long r = 0; r < 3; ++r) {
        auto cell = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->mr()->isHidden(), r != 0);
        EXPECT_EQ(cell->name()->text(), book.shownNames()[static_cast<std::size_t>(r)]);
        EXPECT_EQ(cell->tel()->text(), "13912345678");
        EXPECT_EQ(table->rectForRowAtIndexPath({0, r})->height(), 70);
    }
    auto first = std::dynamic_pointer_cast<AddressTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(first->address()->text(), "广东省 深圳市 南山区 路2");

    // Row 0 opens the edit screen unhighlighted; any other row opens it and loses the highlight.
    for (long r : {0L, 2L}) {
        book.openEdit(r);
        auto* edit = dynamic_cast<ModifyAddressViewController*>(book.app.topStack()->topViewController());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(book.field("name").text(), r == 0 ? "乙" : "丙");
        EXPECT_EQ(edit->switchFlag()->isOn(), r == 0);
        EXPECT_EQ(edit->type(), "寄件人");
        ASSERT_TRUE(book.app->tapLeftBarButton());
        EXPECT_FALSE(book.app->findTable("tableView")->indexPathForSelectedRow().has_value());
    }
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_TRUE(book.app->tapLeftBarButton());
    EXPECT_EQ(book.app.topStack(), nullptr);
}

// The three addresses are stored in reverse of the reply, so the table holds C, B, A. The list
// then shows the default B first, followed by C and A in table order. The area joins province,
// city and county with spaces, and the server id becomes num. The query itself carries opType
// "query", the phoneKey, and a null addressBooks.
TEST(SenderAddressBook, ServerAddressesAreStoredLastFirstAndReadBackFromTheTable) {
    CannedServer server(
        R"({"code":"1000","message":"成功","data":[)"
        R"({"id":"a","customer":"13800138000","linkMan":"A","province":"广东省","city":"深圳市","county":"南山区","address":"路1","tel":"13911111111","flag":"0","addressType":"寄件人"},)"
        R"({"id":"b","customer":"13800138000","linkMan":"B","province":"北京市","city":"北京市","county":"朝阳区","address":"路2","tel":"13922222222","flag":"1","addressType":"寄件人"},)"
        R"({"id":"c","customer":"13800138000","linkMan":"C","province":"上海市","city":"上海市","county":"浦东新区","address":"路3","tel":"13933333333","flag":"0","addressType":"寄件人"},)"
        // Not an address: left out.
        R"(7]})");
    Book book;
    // The query of the load stored the rows, so the first appearance found them.
    ASSERT_EQ(server.requestCount(), 1u);
    auto query = params(server.lastParams());
    EXPECT_EQ(query,
              nlohmann::json::parse(R"({"customer":"13800138000","opType":"query","phoneKey":")" +
                                    PubFunction::mpubFun().getRandnum() + R"(","addressBooks":null})"));
    auto rows = localRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (Row{"C", "13933333333", "上海市 上海市 浦东新区", "路3", "0", "c", "寄件人", kCustomer}));
    EXPECT_EQ(rows[1][0], "B");
    EXPECT_EQ(rows[2][0], "A");
    EXPECT_EQ(book.shownNames(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(book.list->items()[0].area, "北京市 北京市 朝阳区");
    EXPECT_TRUE(book.app->alerts().empty());
}

// Non-objects and the object missing an id and area parts are dropped. Only the complete address B
// is stored and shown.
TEST(SenderAddressBook, RowsThatAreNotAddressesAreNotStored) {
    CannedServer server(
        R"({"code":"1000","message":"成功","data":["a",1,null,[],)"
        R"({"customer":"13800138000","linkMan":"无号","tel":"13911111111","flag":"1"},)"
        R"({"id":"b","customer":"13800138000","linkMan":"B","province":"北京市","city":"北京市","county":"朝阳区","address":"路2","tel":"13922222222","flag":"0","addressType":"寄件人"}]})");
    Book book;
    EXPECT_EQ(localRows(), (std::vector<Row>{{"B", "13922222222", "北京市 北京市 朝阳区", "路2", "0", "b",
                                              "寄件人", kCustomer}}));
    EXPECT_EQ(book.shownNames(), std::vector<std::string>{"B"});
}

// With an empty book, a refusal, garbage, or data with no complete address, both the load and the
// first appearance ask the server and each shows "暂无数据!". Coming back from the add form asks a
// third time and alerts again. The table stays empty throughout.
TEST(SenderAddressBook, NothingAnywhereShowsNoDataOnLoadAndOnEveryAppearance) {
    for (const char* reply : {R"({"code":"1000","message":"成功","data":[]})", kRefused, "garbage",
                              R"({"code":"1000","message":"成功","data":["a",{"linkMan":"无号"}]})"}) {
        CannedServer server(reply);
        Book book;
        EXPECT_EQ(book.messages(), (std::vector<std::string>{"暂无数据!", "暂无数据!"})) << reply;
        EXPECT_EQ(server.requestCount(), 2u);
        book.openAdd(false);
        ASSERT_TRUE(book.app->tapLeftBarButton());
        EXPECT_EQ(server.requestCount(), 3u);
        EXPECT_EQ(book.messages().size(), 3u);
        EXPECT_TRUE(localRows().empty());
    }
}

// setBody switches the reply to acceptance only after the load's two empty queries. The first
// address goes out as a default even though the switch was left off. Spaces are stripped from the
// name only for the server, but from the detail both there and locally.
TEST(SenderAddressBook, TheFirstAddressIsTheDefaultAndTravelsAsAnArrayOfOne) {
    CannedServer server(R"({"code":"1000","message":"成功","data":[]})");
    Book book;
    server.setBody(kAccepted);
    std::size_t before = server.requestCount();
    book.openAdd(false);
    book.fill("张 三", "13912345678", "广东省 深圳市 南山区", " 科技 南路 18号 ");
    ASSERT_TRUE(book.app->tapAction("onclick:"));

    // Only the add: no duplicate test and no previous default for a first address.
    ASSERT_EQ(server.requestCount(), before + 1);
    EXPECT_NE(server.lastTarget().find("serviceCode=SenderAddressBook&"), std::string::npos);
    std::string text = server.lastParams();
    // The raw text must hold an array whose first address begins with its id.
    EXPECT_NE(text.find(R"("addressBooks":[{"id":")"), std::string::npos) << text;
    auto sent = params(text);
    EXPECT_EQ(sent["customer"], kCustomer);
    EXPECT_EQ(sent["opType"], "add");
    EXPECT_EQ(sent["phoneKey"], PubFunction::mpubFun().getRandnum());
    ASSERT_TRUE(sent["addressBooks"].is_array());
    ASSERT_EQ(sent["addressBooks"].size(), 1u);
    auto& address = sent["addressBooks"][0];
    EXPECT_EQ(address["linkMan"], "张三");
    EXPECT_EQ(address["province"], "广东省");
    EXPECT_EQ(address["city"], "深圳市");
    EXPECT_EQ(address["county"], "南山区");
    EXPECT_EQ(address["address"], "科技南路18号");
    EXPECT_EQ(address["tel"], "13912345678");
    EXPECT_EQ(address["flag"], "1");
    EXPECT_EQ(address["addressType"], "寄件人");
    std::string id = address["id"];
    // The id is sent as 20 or 21 characters and stored locally as the row's num.
    EXPECT_TRUE(id.size() == 20 || id.size() == 21) << id;

    EXPECT_EQ(localRows(), (std::vector<Row>{{"张 三", "13912345678", "广东省 深圳市 南山区", "科技南路18号",
                                              "1", id, "寄件人", kCustomer}}));
    EXPECT_EQ(book.messages().back(), "地址添加成功!");
    EXPECT_EQ(book.app.topTitle(), "寄件地址");
    EXPECT_EQ(book.shownNames(), std::vector<std::string>{"张 三"});
}

// The customer loses its space ("c 1" to "c1") and "/" is escaped as "\/". Keys keep a fixed
// order. The address is passed separately from the request and comes out with flag "1".
TEST(SenderAddressBook, TheSplicedTextIsTheRequestWithAnArrayOfOneAddress) {
    SenderAddressBookReq request;
    request.customer = "c 1";
    request.opType = "del";
    AddressBook address;
    address.id = "x/y";
    address.customer = "c 1";
    request.addressBooks = std::make_shared<AddressBook>(address);
    EXPECT_EQ(
        SenderAddressParams::text(PubFunction::mpubFun(), request, address),
        R"({"customer":"c1","opType":"del","phoneKey":"","addressBooks":[{"id":"x\/y","customer":"c1",)"
        R"("linkMan":"","province":"","city":"","county":"","address":"","tel":"","flag":"1","addressType":""}]})");
}

// The default switch is on and 甲 is already stored. The checks cover a blank name, a
// whitespace-only detail, a one-part area, a phone with a space or none, and an exact copy of 甲.
// Each gets its own message with one "OK". Nothing is sent, the table keeps one row, and the form
// stays open.
TEST(SenderAddressBook, AddChecksStopBeforeAnythingIsStoredOrSent) {
    struct Case {
        const char* name;
        const char* tell;
        const char* area;
        const char* detail;
        const char* message;
    } cases[] = {
        {"", "13912345678", "广东省 深圳市 南山区", "路", "请填写必填数据!"},
        {"张三", "13912345678", "广东省 深圳市 南山区", "   ", "请填写必填数据!"},
        {"张三", "13912345678", "广东省", "路", "请填写必填数据!"},
        {"张三", "139 1234567", "广东省 深圳市 南山区", "路", "手机号码格式错误!"},
        {"张三", "", "广东省 深圳市 南山区", "路", "手机号码格式错误!"},
        // The same as the kept address.
        {"甲", "13912345678", "广东省 深圳市 南山区", "路1", "地址重复..."},
    };
    CannedServer server(kAccepted);
    Book book([] { addLocal("甲", "1", "1"); });
    book.openAdd(true);
    for (const Case& c : cases) {
        book.fill(c.name, c.tell, c.area, c.detail);
        ASSERT_TRUE(book.app->tapAction("onclick:"));
        EXPECT_EQ(book.messages().back(), c.message) << c.name << "/" << c.tell << "/" << c.detail;
        EXPECT_EQ(book.app->alerts().back().buttons, std::vector<std::string>{"OK"});
        book.app->tapAlertButton(0);
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(localRows().size(), 1u);
    EXPECT_EQ(book.app.topTitle(), "新增地址");
}

// Before the add, the old default 乙 (id "2") is sent as an update with flag "0", carrying only id,
// flag and type. Locally 甲 and 乙 end with "0" and the new 丙 with "1", so 丙 is shown first.
TEST(SenderAddressBook, ANewDefaultTakesTheFlagFromTheOldOneFirst) {
    CannedServer server(kAccepted);
    Book book(jiaAndDefaultYi);
    book.openAddOfBing();
    ASSERT_TRUE(book.app->tapAction("onclick:"));
    auto sent = server.allParams();
    ASSERT_EQ(sent.size(), 2u);
    auto old = params(sent[0]);
    EXPECT_EQ(old["opType"], "upd");
    EXPECT_EQ(old["addressBooks"][0]["id"], "2");
    EXPECT_EQ(old["addressBooks"][0]["flag"], "0");
    EXPECT_EQ(old["addressBooks"][0]["addressType"], "寄件人");
    EXPECT_EQ(old["addressBooks"][0]["linkMan"], "");
    EXPECT_EQ(params(sent[1])["opType"], "add");
    EXPECT_EQ(params(sent[1])["addressBooks"][0]["flag"], "1");
    auto rows = localRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][4], "0");
    EXPECT_EQ(rows[1][4], "0");
    EXPECT_EQ(rows[2][4], "1");
    EXPECT_EQ(book.shownNames(), (std::vector<std::string>{"丙", "甲", "乙"}));
}

// No duplicate check blocks the save. It sends a single update with 甲's own id and flag "0",
// because 甲 is not the default and the switch stays off.
TEST(SenderAddressBook, SavingAnUnchangedAddressSendsItAgain) {
    CannedServer server(kAccepted);
    Book book(jiaAndDefaultYi);
    book.openEdit(1);
    ASSERT_TRUE(book.app->tapAction("onclick:"));
    ASSERT_EQ(server.requestCount(), 1u);
    auto sent = params(server.lastParams());
    EXPECT_EQ(sent["opType"], "upd");
    EXPECT_EQ(sent["addressBooks"][0]["id"], "1");
    EXPECT_EQ(sent["addressBooks"][0]["linkMan"], "甲");
    EXPECT_EQ(sent["addressBooks"][0]["flag"], "0");
    EXPECT_EQ(book.messages(), std::vector<std::string>{"地址修改成功!"});
    EXPECT_EQ(book.app.topTitle(), "寄件地址");
}

TEST(SenderAddressBook, EditingKeepsOneDefault) {
    struct Case {
        long row;                           // shown defaults first: 0 is 乙 (the default), 1 is 甲
        bool toggle;                        // move the switch
        std::vector<std::string> firstIds;  // ids of the flag-"0" request and then the edited address
        std::vector<std::string> flags;     // local flags of 甲 and 乙 afterwards
    } cases[] = {
        {1, true, {"2", "1"}, {"1", "0"}},   // 甲 becomes the default
        {0, false, {"2", "2"}, {"0", "1"}},  // the default stays: its own id is cleared first
        {0, true, {"2"}, {"0", "0"}},        // switched off: no default at all
    };
    // Each case builds a new server and book from the same two seeded rows.
    for (const Case& c : cases) {
        CannedServer server(kAccepted);
        Book book(jiaAndDefaultYi);
        book.openEdit(c.row);
        if (c.toggle) {
            ASSERT_TRUE(book.app->tapOutlet("switchFlag"));
        }
        ASSERT_TRUE(book.app->tapAction("onclick:"));
        std::vector<std::string> ids;
        for (auto& text : server.allParams()) ids.push_back(params(text)["addressBooks"][0]["id"]);
        EXPECT_EQ(ids, c.firstIds) << c.row;
        auto rows = localRows();
        EXPECT_EQ((std::vector<std::string>{rows[0][4], rows[1][4]}), c.flags) << c.row;
        EXPECT_EQ(book.messages().back(), "地址修改成功!");
    }
}

// The server's book as its query answers: one "linkMan/flag/id" entry per address.
std::string serverBook(const std::vector<std::string>& entries) {
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const std::string& entry : entries) {
        std::size_t a = entry.find('/');
        std::size_t b = entry.find('/', a + 1);
        std::string num = entry.substr(b + 1);
        data.push_back({{"id", num},
                        {"customer", kCustomer},
                        {"linkMan", entry.substr(0, a)},
                        {"province", "广东省"},
                        {"city", "深圳市"},
                        {"county", "南山区"},
                        {"address", "路" + num},
                        {"tel", "13912345678"},
                        {"flag", entry.substr(a + 1, b - a - 1)},
                        {"addressType", "寄件人"}});
    }
    // Wrapped as an accepted reply whose data is this array.
    return nlohmann::ordered_json{{"code", "1000"}, {"message", "成功"}, {"data", data}}.dump();
}

// The local book in the same form, sorted.
std::vector<std::string> localBook() {
    std::vector<std::string> out;
    for (const Row& row : localRows()) out.push_back(row[0] + "/" + row[4] + "/" + row[5]);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each request's opType in the order the server received them.
std::vector<std::string> sentOps(const CannedServer& server) {
    std::vector<std::string> out;
    for (auto& text : server.allParams()) out.push_back(params(text)["opType"]);
    return out;
}

// Each case queues its writes' replies and then the server's book for the query that follows a
// failure. Afterwards the local table must match that book, whatever the client had written. The
// form stays open and shows its own failure message.
TEST(SenderAddressBook, AFailedOrRefusedWriteLeavesTheLocalBookAsTheServerHasIt) {
    auto addDefault = [](Book& book) {
        book.openAddOfBing();
        ASSERT_TRUE(book.app->tapAction("onclick:"));
    };
    auto makeJiaDefault = [](Book& book) {
        book.openEdit(1);
        ASSERT_TRUE(book.app->tapOutlet("switchFlag"));
        book.field("name").setText("甲二");
        ASSERT_TRUE(book.app->tapAction("onclick:"));
    };
    auto keepYiDefault = [](Book& book) {
        book.openEdit(0);
        ASSERT_TRUE(book.app->tapAction("onclick:"));
    };
    auto deleteJia = [](Book& book) {
        book.openEdit(1);
        ASSERT_TRUE(book.app->tapRightBarButton());
    };
    // This is the body the transport hands back when a request fails, and the cases use it to
    // model a lost reply.
    const std::string failed = kxCurl::kFailureReply;
    struct Case {
        const char* what;
        std::function<void(Book&)> act;
        std::vector<std::string> replies;  // the writes' replies, then the query's
        std::vector<std::string> ops;
        const char* alert;
        const char* title;
        std::vector<std::string> server;  // what the query answers, and the local book afterwards
    } cases[] = {
        {"add, old default refused",
         addDefault,
         {kRefused},
         {"upd", "query"},
         "地址添加失败，请稍后再试!",
         "新增地址",
         {"乙/1/2", "甲/0/1"}},
        {"add refused",
         addDefault,
         {kAccepted, kRefused},
         {"upd", "add", "query"},
         "地址添加失败，请稍后再试!",
         "新增地址",
         {"乙/0/2", "甲/0/1"}},
        {"add's reply lost",
         addDefault,
         {kAccepted, failed},
         {"upd", "add", "query"},
         "地址添加失败，请稍后再试!",
         "新增地址",
         {"丙/1/n3", "乙/0/2", "甲/0/1"}},
        {"edit, old default refused",
         makeJiaDefault,
         {kRefused},
         {"upd", "query"},
         "地址修改失败，请稍后再试!",
         "修改地址",
         {"乙/1/2", "甲/0/1"}},
        {"edit refused",
         makeJiaDefault,
         {kAccepted, kRefused},
         {"upd", "upd", "query"},
         "数据修改失败，请稍后再试!",
         "修改地址",
         {"乙/0/2", "甲/0/1"}},
        {"edit's transfer failed",
         makeJiaDefault,
         {kAccepted, failed},
         {"upd", "upd", "query"},
         "数据修改失败，请稍后再试!",
         "修改地址",
         {"乙/0/2", "甲二/1/1"}},
        // The server took the flag from the default itself before refusing its new values.
        {"default kept, edit refused",
         keepYiDefault,
         {kAccepted, kRefused},
         {"upd", "upd", "query"},
         "数据修改失败，请稍后再试!",
         "修改地址",
         {"乙/0/2", "甲/0/1"}},
        {"delete's reply lost",
         deleteJia,
         {failed},
         {"del", "query"},
         "数据删除失败，请稍后再试!",
         "修改地址",
         {"乙/1/2"}},
    };
    // Queued bodies are served in order, and kAccepted serves whatever comes after them. Expected
    // entries are sorted the same way localBook sorts its own.
    for (const Case& c : cases) {
        CannedServer server(kAccepted);
        Book book(jiaAndDefaultYi);
        std::vector<std::string> replies = c.replies;
        replies.push_back(serverBook(c.server));
        server.queueBodies(replies);
        c.act(book);
        EXPECT_EQ(sentOps(server), c.ops) << c.what;
        EXPECT_EQ(book.messages(), std::vector<std::string>{c.alert}) << c.what;
        EXPECT_EQ(book.app.topTitle(), c.title) << c.what;
        std::vector<std::string> expected = c.server;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(localBook(), expected) << c.what;
    }
}

// The add's reply and the query both fail, so no server book is available and the local table is
// emptied.
TEST(SenderAddressBook, WhenTheServerCannotBeAskedTheBookIsEmptiedAndTheNextSaveAsksFirst) {
    CannedServer server(kAccepted);
    Book book(jiaAndDefaultYi);
    book.openAddOfBing();
    const std::string failed = kxCurl::kFailureReply;
    server.queueBodies({kAccepted, failed, failed});
    ASSERT_TRUE(book.app->tapAction("onclick:"));
    EXPECT_EQ(book.messages(), std::vector<std::string>{"地址添加失败，请稍后再试!"});
    EXPECT_TRUE(localRows().empty());

    // Without the server's book the form would take 丙 for the first address and skip the old default.
    server.queueBodies({serverBook({"乙/1/2", "甲/0/1"}), kAccepted, kAccepted});
    ASSERT_TRUE(book.app->tapAction("onclick:"));
    EXPECT_EQ(sentOps(server), (std::vector<std::string>{"upd", "add", "query", "query", "upd", "add"}));
    EXPECT_EQ(params(server.allParams()[4])["addressBooks"][0]["id"], "2");
    EXPECT_EQ(book.messages().back(), "地址添加成功!");
    EXPECT_EQ(book.shownNames(), (std::vector<std::string>{"丙", "甲", "乙"}));
    EXPECT_EQ(localBook().size(), 3u);
}

// The first request is always the delete of 甲 (id "1") with its type. When accepted, there is no
// alert, the list reappears, and only 乙 is shown. When refused, the alert shows, the edit form
// stays, and both rows remain.
TEST(SenderAddressBook, DeleteAsksNothingAndRemovesTheRowOnlyWhenTheServerAgrees) {
    for (bool accepted : {true, false}) {
        CannedServer server(kAccepted);
        Book book(jiaAndDefaultYi);
        book.openEdit(1);
        if (!accepted) server.queueBodies({kRefused, serverBook({"乙/1/2", "甲/0/1"})});
        ASSERT_TRUE(book.app->tapRightBarButton());
        auto sent = params(server.allParams().at(0));
        EXPECT_EQ(sent["opType"], "del");
        EXPECT_EQ(sent["addressBooks"][0]["id"], "1");
        EXPECT_EQ(sent["addressBooks"][0]["addressType"], "寄件人");
        if (accepted) {
            EXPECT_TRUE(book.app->alerts().empty());
            EXPECT_EQ(book.app.topTitle(), "寄件地址");
            EXPECT_EQ(book.shownNames(), std::vector<std::string>{"乙"});
        } else {
            EXPECT_EQ(book.messages(), std::vector<std::string>{"数据删除失败，请稍后再试!"});
            EXPECT_EQ(book.app.topTitle(), "修改地址");
            EXPECT_EQ(localRows().size(), 2u);
        }
    }
}

// After the delete is accepted, the list's fresh query gets the empty book set by setBody. That
// leaves zero rows and one "暂无数据!" alert.
TEST(SenderAddressBook, DeletingTheLastAddressEmptiesTheListAndAsksTheServer) {
    CannedServer server(kAccepted);
    Book book([] { addLocal("甲", "1", "1"); });
    book.openEdit(0);
    server.setBody(R"({"code":"1000","message":"成功","data":[]})");
    server.queueBodies({kAccepted});
    ASSERT_TRUE(book.app->tapRightBarButton());
    EXPECT_EQ(book.app.topTitle(), "寄件地址");
    EXPECT_TRUE(book.list->items().empty());
    EXPECT_EQ(book.app->findTable("tableView")->numberOfRowsInSection(0), 0);
    EXPECT_EQ(params(server.lastParams())["opType"], "query");
    EXPECT_EQ(book.messages(), std::vector<std::string>{"暂无数据!"});
}

// Both static toggles start false. The add form lifts to -11 for the tell field and comes back to
// exactly 64 on return. Its first area begin opens the picker, and "chooseArea:" hands the stub's
// result to the area and detail fields.
TEST(SenderAddressBook, FormsLiftForLowFieldsKeepTheirOwnPickerToggleAndTakeLocateMe) {
    AddAddressViewController::pickerToggle() = false;
    ModifyAddressViewController::pickerToggle() = false;
    LocateMe::Handler handler;
    testsupport::ScopedLocateMeEngine engine([&](plat::Size, LocateMe::Handler h) -> std::shared_ptr<void> {
        handler = std::move(h);
        return std::make_shared<int>(0);
    });
    CannedServer server(kAccepted);
    Book book([] { addLocal("甲", "1", "1"); });

    book.openAdd(false);
    plat::View& form = *book.app.topStack()->topViewController()->view();
    ASSERT_EQ(form.frame().y(), 64);
    ASSERT_TRUE(book.app->typeInto("tell", "1"));
    EXPECT_EQ(form.frame().y(), -11);
    ASSERT_TRUE(book.app->pressReturn());
    EXPECT_EQ(form.frame().y(), 64);

    ASSERT_TRUE(book.app->tapOutlet("area"));
    EXPECT_EQ(book.app.topTitle(), "选择地区");
    ASSERT_TRUE(book.app->tapLeftBarButton());
    ASSERT_TRUE(book.app->tapAction("chooseArea:"));
    ASSERT_TRUE(handler);
    handler({"广东省", "深圳市", "南山区", "科技南路"});
    EXPECT_EQ(book.field("area").text(), "广东省 深圳市 南山区");
    EXPECT_EQ(book.field("detail").text(), "科技南路");
    ASSERT_TRUE(book.app->tapLeftBarButton());

    // The edit screens keep a toggle of their own: the first begin opens the picker there too.
    book.openEdit(0);
    ASSERT_TRUE(book.app->tapOutlet("area"));
    EXPECT_NE(dynamic_cast<ChooseAreaViewController*>(book.app.topStack()->topViewController()), nullptr);
    EXPECT_TRUE(AddAddressViewController::pickerToggle());
    EXPECT_TRUE(ModifyAddressViewController::pickerToggle());
    AddAddressViewController::pickerToggle() = false;
    ModifyAddressViewController::pickerToggle() = false;
}

}  // namespace
