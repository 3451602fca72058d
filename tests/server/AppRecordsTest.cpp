// The app's own request records, written by its JSON writer and signed by its signer, as the
// screens send them: every service reads them as the screens mean them.

#include <memory>

#include "ServerFixture.h"
#include "service/AppOrderQueryReq.h"
#include "service/AppOrderReq.h"
#include "service/AppUserReq.h"
#include "service/CheckIdentifyCodeReq.h"
#include "service/ComplaintReq.h"
#include "service/ExpressAgingQueryReq.h"
#include "service/PubFunction.h"
#include "service/SendIdentifyCodeReq.h"
#include "service/SenderAddressBookReq.h"
#include "service/SiteQueryReq.h"
#include "service/TrackReq.h"

namespace courier_test {
namespace {

// Sends requests built from the app's record types and turned into text by the app's own writer,
// so the server is tested on that exact text rather than on hand-built JSON.
class AppRecordsTest : public ServerTest {
  protected:
    template <class Record>
    Json send(const std::string& service, const Record& record) {
        // stringFormObject serializes the record, and callWithText sends the text unchanged. Only
        // the reply body is returned.
        return callWithText(service, PubFunction::mpubFun().stringFormObject(record)).body;
    }

    // The address screens turn the nested address into an array of one before signing.
    Json sendAddress(SenderAddressBookReq& request, const AddressBook& book) {
        // Spaces and line breaks are taken out of both texts so the book's text can be found
        // inside the request's text. This also takes the blanks out of the values.
        auto strip = [](std::string text) {
            for (char c : {' ', '\n', '\r'}) std::erase(text, c);
            return text;
        };
        request.addressBooks = std::make_shared<AddressBook>(book);
        std::string text = strip(PubFunction::mpubFun().stringFormObject(request));
        const std::string alone = strip(PubFunction::mpubFun().stringFormObject(book));
        // If the book's text is not found, EXPECT_NE reports it. Otherwise it is wrapped in
        // brackets to make an array of one.
        const std::size_t at = text.find(alone);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, alone.size(), "[" + alone + "]");
        return callWithText("SenderAddressBook", text).body;
    }
};

TEST_F(AppRecordsTest, AccountRecords) {
    auto user = std::make_shared<AppUser>();
    user->customer = kDemoMobile;
    user->mobile = kDemoMobile;
    user->password = kDemoPassword;
    AppUserReq login;
    login.opType = "query";
    login.appUser = user;
    Json reply = send("AppUser", login);
    EXPECT_EQ(reply["code"], "1000");
    EXPECT_EQ(reply["data"]["customer"], kDemoMobile);

    // Registration: the query finds no account, the add makes it.
    auto fresh = std::make_shared<AppUser>();
    fresh->customer = "18612345678";
    fresh->mobile = "18612345678";
    fresh->password = "abc123XY";
    AppUserReq registration;
    registration.opType = "query";
    registration.appUser = fresh;
    // The query for a new number gives 8004, and the same request switched to add then creates the
    // account.
    EXPECT_EQ(send("AppUser", registration)["code"], "8004");
    registration.opType = "add";
    fresh->regTime = "2026-03-05|10:00:00";
    EXPECT_EQ(send("AppUser", registration)["message"], "成功");

    // Name change: the whole record with the stored values and an empty password.
    auto change = std::make_shared<AppUser>();
    change->customer = kDemoMobile;
    change->mobile = kDemoMobile;
    // The later login returns the name without the blank.
    change->userName = "张 三丰";  // the signer takes the blank out
    change->email = "demo@example.com";
    AppUserReq update;
    update.opType = "upd";
    update.appUser = change;
    EXPECT_EQ(send("AppUser", update)["message"], "成功");
    EXPECT_EQ(send("AppUser", login)["data"]["userName"], "张三丰");

    // The reset's account test, the code and its check.
    user->password = "";
    EXPECT_EQ(send("AppUser", login)["code"], "8005");
    SendIdentifyCodeReq sms;
    sms.mobile = kDemoMobile;
    EXPECT_EQ(send("SendIdentifyCode", sms)["message"], "成功");
    CheckIdentifyCodeReq check;
    check.mobile = kDemoMobile;
    // A seven-character code containing a letter is refused.
    check.checkcode = "000000x";
    EXPECT_NE(send("CheckIdentifyCode", check)["message"], "成功");
}

TEST_F(AppRecordsTest, ParcelRecords) {
    TrackReq track;
    track.mailNo = "100000 000001";  // blanks go; the digits run together
    Json reply = send("Track", track);
    EXPECT_EQ(reply["code"], "1000");
    // Once the blank is removed, the tracking number gives five entries in data.
    EXPECT_EQ(reply["data"].size(), 5u);

    auto book = std::make_shared<AddressBook>();
    book->linkMan = "王五";
    book->province = "广东省";
    book->city = "深圳市";
    book->county = "南山区";
    // The writer escapes the solidus. The order query below returns the address with a plain one.
    book->address = "科技南路18号A座/3楼";  // the writer sends the solidus as "\/"
    book->tel = "13812345678";
    book->customer = kDemoMobile;
    auto order = std::make_shared<AppOrder>();
    order->addressBook = book;
    order->customer = kDemoMobile;
    order->status = "已接单";
    order->orderno = "20260305100000000456APP_CUS";
    AppOrderReq booking;
    booking.appOrder = order;
    EXPECT_EQ(send("AppOrder", booking)["message"], "成功");

    AppOrderQueryReq list;
    list.customer = kDemoMobile;
    list.startDate = "2026-03-05";
    list.endDate = "2026-03-05";
    reply = send("AppOrderQuery", list);
    EXPECT_EQ(reply["code"], "1000");
    // data holds three orders for the day, and the booked one is at index 2.
    ASSERT_EQ(reply["data"].size(), 3u);
    EXPECT_EQ(reply["data"][2]["orderno"], "20260305100000000456APP_CUS");
    EXPECT_EQ(reply["data"][2]["addressBook"]["address"], "科技南路18号A座/3楼");

    list.orderno = "nonesuch";
    // An order number that matches nothing gives 8006.
    EXPECT_EQ(send("AppOrderQuery", list)["code"], "8006");
}

TEST_F(AppRecordsTest, AddressBookRecords) {
    SenderAddressBookReq query;
    query.customer = kDemoMobile;
    query.opType = "query";
    query.phoneKey = "1772676000123456";
    Json reply = send("SenderAddressBook", query);
    EXPECT_EQ(reply["code"], "1000");
    EXPECT_EQ(reply["data"].size(), 3u);

    AddressBook book;
    book.id = "20260305100000000789";
    book.customer = kDemoMobile;
    book.linkMan = "赵六";
    book.province = "浙江省";
    book.city = "杭州市";
    book.county = "西湖区";
    // sendAddress strips the blank in this address along with the formatting.
    book.address = "文三路 259号";
    book.tel = "15912345678";
    book.flag = "0";
    book.addressType = "寄件人";
    SenderAddressBookReq add;
    add.customer = kDemoMobile;
    add.opType = "add";
    add.phoneKey = "1772676000123456";
    EXPECT_EQ(sendAddress(add, book)["message"], "成功");

    AddressBook gone;
    gone.id = "20260305100000000789";
    gone.customer = kDemoMobile;
    gone.addressType = "寄件人";
    // The delete copies the add's customer, phoneKey and opType before changing the operation. The
    // book needs only id, customer and addressType.
    SenderAddressBookReq del = add;
    del.opType = "del";
    EXPECT_EQ(sendAddress(del, gone)["message"], "成功");
    // Deleting the same entry twice gives 8006 the second time.
    EXPECT_EQ(sendAddress(del, gone)["code"], "8006");
}

TEST_F(AppRecordsTest, CustomerCareRecords) {
    auto recipient = std::make_shared<AddressBook>();
    recipient->linkMan = "李四";
    recipient->province = "北京市";
    recipient->city = "北京市";
    recipient->county = "东城区";
    recipient->address = "东直门内大街12号";
    recipient->tel = "13912345678";
    ComplaintReq complaint;
    complaint.customer = kDemoMobile;
    complaint.billcode = "100000000001";
    complaint.content = "包裹破损";
    complaint.tel = kDemoMobile;
    complaint.complaintType = "投诉";
    complaint.addressBook = recipient;
    EXPECT_EQ(send("Complaint", complaint)["code"], "1000");
    complaint.complaintType = "表扬";
    // The same complaint with a different type string is refused with 8002.
    EXPECT_EQ(send("Complaint", complaint)["code"], "8002");

    SiteQueryReq sites;
    sites.province = "广东省";
    sites.city = "深圳市";
    sites.county = "南山区";
    Json reply = send("SiteQuery", sites);
    EXPECT_EQ(reply["code"], "1000");
    EXPECT_EQ(reply["data"].size(), 2u);

    ExpressAgingQueryReq aging;
    aging.senderPorvince = "广东省";
    aging.senderCity = "深圳市";
    aging.destinationProvince = "北京市";
    aging.destinationCity = "北京市";
    reply = send("ExpressAgingQuery", aging);
    EXPECT_EQ(reply["code"], "1000");
    // The delivery time comes back as text in data. An empty destination city gives 8002.
    EXPECT_EQ(reply["data"], "2天");
    aging.destinationCity = "";
    EXPECT_EQ(send("ExpressAgingQuery", aging)["code"], "8002");
}

}  // namespace
}  // namespace courier_test
