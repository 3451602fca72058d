// The JSON text of request records as the signer writes it: pretty layout, declaration order, only
// the fields a record's own class declares, null for nothing, and the writer's escapes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "service/AddressBook.h"
#include "service/AppOrderReq.h"
#include "service/AppUserReq.h"
#include "service/CheckIdentifyCodeReq.h"
#include "service/ComplaintReq.h"
#include "service/ExpressAgingQueryReq.h"
#include "service/PubFunction.h"
#include "service/SenderAddressBookReq.h"
#include "service/TrackReq.h"

namespace {

// Runs a record through the same serializer the URL signer uses.
template <class R>
std::string text(const R& record) {
    return PubFunction::mpubFun().stringFormObject(record);
}

// The pretty layout uses a two-space indent, " : " between name and value, and no newline after
// the closing brace. Fresh text fields write as "", and an unset nested pointer writes as null.
TEST(RecordJson, FreshRecordsWriteTheirOwnFieldsInDeclarationOrder) {
    TrackReq track;
    track.phoneKey = "1765000000123456";  // inherited: never written
    EXPECT_EQ(text(track), "{\n  \"mailNo\" : \"\"\n}");

    // Unlike TrackReq, this request writes a phoneKey as its third field.
    EXPECT_EQ(text(SenderAddressBookReq{}),
              "{\n"
              "  \"customer\" : \"\",\n"
              "  \"opType\" : \"\",\n"
              "  \"phoneKey\" : \"\",\n"
              "  \"addressBooks\" : null\n"
              "}");

    // The flag field starts out as "1", unlike the other address fields, which start empty.
    EXPECT_EQ(text(AddressBook{}),
              "{\n"
              "  \"id\" : \"\",\n"
              "  \"customer\" : \"\",\n"
              "  \"linkMan\" : \"\",\n"
              "  \"province\" : \"\",\n"
              "  \"city\" : \"\",\n"
              "  \"county\" : \"\",\n"
              "  \"address\" : \"\",\n"
              "  \"tel\" : \"\",\n"
              "  \"flag\" : \"1\",\n"
              "  \"addressType\" : \"\"\n"
              "}");

    // The key "senderPorvince" is checked exactly as spelled.
    EXPECT_EQ(text(ExpressAgingQueryReq{}),
              "{\n"
              "  \"senderPorvince\" : \"\",\n"
              "  \"senderCity\" : \"\",\n"
              "  \"destinationProvince\" : \"\",\n"
              "  \"destinationCity\" : \"\"\n"
              "}");
}

// phoneKey is an optional holding build_settings::kPhoneKey by default, which is why it is
// dereferenced here. CheckIdentifyCodeReq still leaves it out of its text.
TEST(RecordJson, PhoneKeyDefaultsToTheBuildSettingAndStaysUnwritten) {
    EXPECT_EQ(*CheckIdentifyCodeReq{}.phoneKey, build_settings::kPhoneKey);
    EXPECT_EQ(*AddressBook{}.phoneKey, build_settings::kPhoneKey);
    EXPECT_EQ(text(CheckIdentifyCodeReq{}), "{\n  \"mobile\" : \"\",\n  \"checkcode\" : \"\"\n}");
}

TEST(RecordJson, NestedRecordsAreIndentedObjectsAndMissingOnesNull) {
    AppUserReq withoutUser;
    withoutUser.opType = "query";
    EXPECT_EQ(text(withoutUser), "{\n  \"opType\" : \"query\",\n  \"appUser\" : null\n}");

    AppUserReq withUser;
    withUser.appUser = std::make_shared<AppUser>();
    EXPECT_EQ(text(withUser),
              "{\n"
              "  \"opType\" : \"\",\n"
              "  \"appUser\" : {\n"
              "    \"id\" : \"\",\n"
              "    \"customer\" : \"\",\n"
              "    \"userName\" : \"\",\n"
              "    \"mobile\" : \"\",\n"
              "    \"email\" : \"\",\n"
              "    \"regTime\" : \"\",\n"
              "    \"password\" : \"\"\n"
              "  }\n"
              "}");

    // Two levels deep; an order's base-class phoneKey stays out at every level.
    AppOrderReq order;
    order.appOrder = std::make_shared<AppOrder>();
    order.appOrder->addressBook = std::make_shared<AddressBook>();
    order.appOrder->addressBook->linkMan = "张三";
    order.appOrder->status = "已接单";
    EXPECT_EQ(text(order),
              "{\n"
              "  \"appOrder\" : {\n"
              "    \"addressBook\" : {\n"
              "      \"id\" : \"\",\n"
              "      \"customer\" : \"\",\n"
              "      \"linkMan\" : \"张三\",\n"
              "      \"province\" : \"\",\n"
              "      \"city\" : \"\",\n"
              "      \"county\" : \"\",\n"
              "      \"address\" : \"\",\n"
              "      \"tel\" : \"\",\n"
              "      \"flag\" : \"1\",\n"
              "      \"addressType\" : \"\"\n"
              "    },\n"
              "    \"customer\" : \"\",\n"
              "    \"remark\" : \"\",\n"
              "    \"status\" : \"已接单\",\n"
              "    \"orderno\" : \"\"\n"
              "  }\n"
              "}");
}

TEST(RecordJson, AddressWrittenAloneMatchesItsNestedForm) {
    // Screens splice an address's own text into a request's text, so both must agree member for member.
    AddressBook address;
    address.id = "20240101120000123456";
    address.address = "科技园 南区";
    SenderAddressBookReq request;
    // The request holds a copy of address, so both texts come from equal values.
    request.addressBooks = std::make_shared<AddressBook>(address);

    std::string alone = text(address);
    std::string nested = text(request);
    std::string reindented;
    // Adding two spaces after every newline shifts the standalone text one level deeper. It must
    // then appear verbatim right after the "addressBooks" key.
    for (std::size_t at = 0; at < alone.size(); ++at) {
        reindented += alone[at];
        if (alone[at] == '\n') reindented += "  ";
    }
    EXPECT_NE(nested.find("\"addressBooks\" : " + reindented), std::string::npos) << nested;
}

// A cleared optional writes null, unlike the "" that a fresh record writes.
TEST(RecordJson, ATextSetToNoneIsWrittenAsNull) {
    TrackReq track;
    track.mailNo = std::nullopt;
    EXPECT_EQ(text(track), "{\n  \"mailNo\" : null\n}");
}

TEST(RecordJson, TextsAreEscapedAsTheWriterDoes) {
    struct Case {
        std::string value;
        std::string written;
    } cases[] = {
        {"a/b", R"("a\/b")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nbreak\r\ttab", R"("line\nbreak\r\ttab")"},
        {std::string("\b\f\x01\x1f", 4), R"("\b\f\u0001\u001f")"},
        {"广东省　深圳市", "\"广东省　深圳市\""},
        {"emoji 😀", "\"emoji 😀\""},
        {"\x7f", "\"\x7f\""},
    };
    for (const auto& c : cases) {
        TrackReq track;
        track.mailNo = c.value;
        EXPECT_EQ(text(track), "{\n  \"mailNo\" : " + c.written + "\n}") << c.value;
    }
}

// getObjectInternal converts by kind. Strings and integers keep their value, nullptr and an empty
// shared_ptr become null, vectors become arrays with null for empty pointers, and maps become
// objects.
TEST(RecordJson, ValuesConvertByKind) {
    using Data = JsonObject::Data;
    EXPECT_EQ(JsonObject::getObjectInternal(std::string("x")), Data("x"));
    EXPECT_EQ(JsonObject::getObjectInternal(42), Data(42));
    EXPECT_EQ(JsonObject::getObjectInternal(nullptr), Data(nullptr));
    EXPECT_EQ(JsonObject::getObjectInternal(std::shared_ptr<AppUser>()), Data(nullptr));

    std::vector<std::shared_ptr<TrackReq>> tracks{std::make_shared<TrackReq>(), nullptr};
    tracks[0]->mailNo = "1";
    Data array = JsonObject::getObjectInternal(tracks);
    // With flags 0 the text is compact, without even a space after ":". JSONWritingPrettyPrinted
    // gives the indented layout instead.
    EXPECT_EQ(JsonObject::write(array, 0), R"([{"mailNo":"1"},null])");
    EXPECT_EQ(JsonObject::write(array, JSONWritingPrettyPrinted),
              "[\n  {\n    \"mailNo\" : \"1\"\n  },\n  null\n]");

    std::map<std::string, std::vector<int>> map{{"n", {1, -2}}};
    EXPECT_EQ(JsonObject::write(JsonObject::getObjectInternal(map), 0), R"({"n":[1,-2]})");
    // Doubles and booleans are written in their plain JSON form.
    EXPECT_EQ(JsonObject::write(Data(0.5), 0), "0.5");
    EXPECT_EQ(JsonObject::write(Data(true), 0), "true");
}

TEST(RecordJson, CompactLayoutHasNoWhiteSpace) {
    AppUserReq request;
    request.opType = "add";
    // getJSON with flags 0 gives a record's compact text, still in declaration order and still
    // with null for the missing user.
    EXPECT_EQ(JsonObject::getJSON(request, 0), R"({"opType":"add","appUser":null})");
}

}  // namespace
