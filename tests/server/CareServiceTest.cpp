// Complaints and suggestions, service sites and delivery times.

#include "ServerFixture.h"

namespace courier_test {
namespace {

class CareServiceTest : public ServerTest {};

// Builds Complaint parameters with a full recipient address. billcode defaults to a fixed bill
// number and can be passed as empty.
Json complaint(const std::string& type, const std::string& content,
               const std::string& billcode = "100000000001") {
    return {{"customer", kDemoMobile},
            {"billcode", billcode},
            {"content", content},
            {"opType", ""},
            {"tel", kDemoMobile},
            {"complaintType", type},
            {"addressBook",
             {{"id", ""},
              {"customer", ""},
              {"linkMan", "李四"},
              {"province", "北京市"},
              {"city", "北京市"},
              {"county", "东城区"},
              {"address", "东直门内大街12号"},
              {"tel", "13912345678"},
              {"flag", "1"},
              {"addressType", ""}}}};
}

TEST_F(CareServiceTest, ComplaintsAndSuggestionsAreStored) {
    EXPECT_EQ(call("Complaint", complaint("投诉", "快递员态度不好")).body["code"], "1000");
    Json suggestion = complaint("建议", "希望增加夜间派送", "");
    // The suggestion replaces the full address with three members. The stored row then shows an
    // empty county and an empty billcode.
    suggestion["addressBook"] = {{"linkMan", "张三"}, {"tel", kDemoMobile}, {"flag", "1"}};
    EXPECT_EQ(call("Complaint", suggestion).body["code"], "1000");

    const auto stored =
        rows("SELECT complaint_type, billcode, content, link_man, county FROM complaints ORDER BY seq");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0],
              (std::vector<std::string>{"投诉", "100000000001", "快递员态度不好", "李四", "东城区"}));
    EXPECT_EQ(stored[1], (std::vector<std::string>{"建议", "", "希望增加夜间派送", "张三", ""}));
}

TEST_F(CareServiceTest, ComplaintsNeedAKnownTypeAndText) {
    // An unknown type, an empty type and empty content are each refused with 8002, and no row is
    // stored for any of them.
    for (const Json& params : {complaint("表扬", "很好"), complaint("", "很好"), complaint("投诉", "")}) {
        SCOPED_TRACE(params.dump());
        const Json reply = call("Complaint", params).body;
        EXPECT_EQ(reply["code"], "8002");
        EXPECT_NE(reply["message"], "成功");
    }
    EXPECT_TRUE(rows("SELECT 1 FROM complaints").empty());
}

TEST_F(CareServiceTest, SiteQueryListsTheSitesOfOneCounty) {
    auto sites = [&](const char* province, const char* city, const char* county) {
        return call("SiteQuery", {{"province", province}, {"city", city}, {"county", county}, {"siteNo", ""}})
            .body;
    };
    Json reply = sites("广东省", "深圳市", "南山区");
    EXPECT_EQ(reply["code"], "1000");
    // The two sites come back in a fixed order, which the indexes below rely on.
    ASSERT_EQ(reply["data"].size(), 2u);
    EXPECT_EQ(reply["data"][0]["siteName"], "鹭程快递南山科技园网点");
    EXPECT_EQ(reply["data"][0]["tel"], "0755-86001001");
    EXPECT_EQ(reply["data"][1]["siteName"], "鹭程快递蛇口网点");

    EXPECT_EQ(sites("北京市", "北京市", "东城区")["data"].size(), 1u);
    EXPECT_EQ(sites("北京市", "北京市", "东城区")["data"][0]["siteName"], "鹭程快递东直门网点");

    // A county without sites still gives 1000 with an empty array. All-empty fields give 8002.
    reply = sites("广东省", "深圳市", "宝安区");  // no site there
    EXPECT_EQ(reply["code"], "1000");
    EXPECT_EQ(reply["data"], Json::array());
    EXPECT_EQ(sites("", "", "")["code"], "8002");
}

TEST_F(CareServiceTest, DeliveryTimeBetweenTwoCitiesInEitherDirection) {
    auto aging = [&](const char* p1, const char* c1, const char* p2, const char* c2) {
        return call("ExpressAgingQuery", {{"senderPorvince", p1},
                                          {"senderCity", c1},
                                          {"destinationProvince", p2},
                                          {"destinationCity", c2}})
            .body;
    };
    // The lookup works in both directions, so swapping sender and destination gives the same time.
    EXPECT_EQ(aging("广东省", "深圳市", "北京市", "北京市")["data"], "2天");
    EXPECT_EQ(aging("北京市", "北京市", "广东省", "深圳市")["data"], "2天");
    EXPECT_EQ(aging("上海市", "上海市", "浙江省", "杭州市")["data"], "1天");

    // An unlisted city pair gives 8006 with an empty string in data. A missing sender city gives
    // 8002.
    Json reply = aging("广东省", "深圳市", "西藏自治区", "拉萨市");
    EXPECT_EQ(reply["code"], "8006");
    EXPECT_EQ(reply["data"], "");
    EXPECT_EQ(aging("广东省", "", "北京市", "北京市")["code"], "8002");
}

}  // namespace
}  // namespace courier_test
