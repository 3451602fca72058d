// Signed request URLs and the install id. The digests in the table were worked out apart from this code:
//   printf '%s' "$P$APP$SECRET" | openssl md5 -r | cut -c1-32 | tr -d '\n' | base64 -w0

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "service/PubFunction.h"
#include "service/SenderAddressBookReq.h"
#include "service/ServiceSettings.h"
#include "service/SiteQueryReq.h"
#include "service/TrackReq.h"

namespace {

// SetUp installs these settings, which the digests in the table were computed with, and TearDown
// puts the defaults back so later tests see the normal ones.
const ServiceSettings kSettings{"http://127.0.0.1:8091", "QELKAPP01", "s3cr8key"};
// Every expected URL starts with the base URL, the fixed API path and the serviceCode parameter,
// and then the service key follows.
const std::string kPrefix = "http://127.0.0.1:8091/qelk-server/api/customerAppApi.do?serviceCode=";

class PubFunctionTest : public ::testing::Test {
  protected:
    void SetUp() override { ServiceSettings::set(kSettings); }
    void TearDown() override { ServiceSettings::set(ServiceSettings::defaults()); }
};

// Returns the full request URL for a JSON text and a service key: base URL, path, serviceCode,
// timestamp, digest and the percent-escaped params.
std::string signedUrl(const std::string& json, const std::string& key) {
    return PubFunction::mpubFun().encodeURL(json, key);
}

// The expected params show that ASCII blanks are removed: "1234 5678" becomes "12345678", the
// contact name loses its space and "南区 1号" is joined. The full-width blank and the tab (written as
// a \t escape) remain. The id's "a/b" arrives as a\/b from the writer and is escaped to %5C%2F.
// The "-" and "~" in the phone number pass unescaped.
TEST_F(PubFunctionTest, SignsTheTextStrippedOfBlanksAndLineBreaks) {
    TrackReq track;
    track.mailNo = "1234 5678";

    SiteQueryReq site;
    site.province = "广东省";
    site.city = "深圳市";
    site.county = "南山区";

    SenderAddressBookReq book;
    book.customer = "13800000000";
    book.opType = "add";
    book.phoneKey = "1765000000123456";
    book.addressBooks = std::make_shared<AddressBook>();
    book.addressBooks->id = "a/b";
    book.addressBooks->customer = "13800000000";
    book.addressBooks->linkMan = "Li Lei";
    book.addressBooks->province = "广东省";
    book.addressBooks->city = "深圳市";
    book.addressBooks->county = "南山区";
    book.addressBooks->address = "科技园　南区 1号\t";  // a full-width blank and a tab stay
    book.addressBooks->tel = "0755-1234~5";
    book.addressBooks->flag = "1";
    book.addressBooks->addressType = "寄件人";

    struct Case {
        std::string json;
        std::string key;
        std::string digest;
        std::string params;
    } cases[] = {
        {PubFunction::mpubFun().stringFormObject(track), "Track",
         "NWQ0NGZhZTRlMWI4ZjcyNTExOWQ4Y2MxYzFjYjRiNGU=", "%7B%22mailNo%22%3A%2212345678%22%7D"},
        {PubFunction::mpubFun().stringFormObject(site), "SiteQuery",
         "MzI1Zjc5NmY2OGE0OTJhM2ZiNzE3MzI0OGFkYTViY2Q=",
         "%7B%22province%22%3A%22%E5%B9%BF%E4%B8%9C%E7%9C%81%22%2C%22city%22%3A%22%E6%B7%B1%E5%9C%B3%E5%B8%"
         "82%22%2C%"
         "22county%22%3A%22%E5%8D%97%E5%B1%B1%E5%8C%BA%22%2C%22siteNo%22%3A%22%22%7D"},
        {PubFunction::mpubFun().stringFormObject(book), "SenderAddressBook",
         "MmIxZDczNzkyNzNiYzZmOGZmYzA3MDU0OWJmMjk0YmM=",
         "%7B%22customer%22%3A%2213800000000%22%2C%22opType%22%3A%22add%22%2C%22phoneKey%22%3A%"
         "221765000000123456%"
         "22%2C%22addressBooks%22%3A%7B%22id%22%3A%22a%5C%2Fb%22%2C%22customer%22%3A%2213800000000%22%2C%"
         "22linkMan%"
         "22%3A%22LiLei%22%2C%22province%22%3A%22%E5%B9%BF%E4%B8%9C%E7%9C%81%22%2C%22city%22%3A%22%E6%B7%B1%"
         "E5%9C%"
         "B3%E5%B8%82%22%2C%22county%22%3A%22%E5%8D%97%E5%B1%B1%E5%8C%BA%22%2C%22address%22%3A%22%E7%A7%91%"
         "E6%8A%"
         "80%E5%9B%AD%E3%80%80%E5%8D%97%E5%8C%BA1%E5%8F%B7%5Ct%22%2C%22tel%22%3A%220755-1234~5%22%2C%22flag%"
         "22%3A%"
         "221%22%2C%22addressType%22%3A%22%E5%AF%84%E4%BB%B6%E4%BA%BA%22%7D%7D"},
    };
    for (const auto& c : cases) {
        // Building the URL twice must give the same result, so the URL depends only on the text
        // and the key.
        std::string url = signedUrl(c.json, c.key);
        EXPECT_EQ(url, kPrefix + c.key + "&timestamp=123&digest=" + c.digest + "&params=" + c.params)
            << c.json;
        EXPECT_EQ(url, signedUrl(c.json, c.key)) << "same text, same URL";
    }
}

TEST_F(PubFunctionTest, CarriageReturnsGoAndTheDigestIsNeverEscaped) {
    // Removing the CRLFs and blanks leaves the same text as the first Track case, so both digest
    // and params match it. The digest's "=" padding stays literal instead of becoming %3D.
    std::string url = signedUrl("{\r\n  \"mailNo\" : \"12345678\"\r\n}", "Track");
    EXPECT_EQ(url, kPrefix +
                       "Track&timestamp=123&digest=NWQ0NGZhZTRlMWI4ZjcyNTExOWQ4Y2MxYzFjYjRiNGU=&params=" +
                       "%7B%22mailNo%22%3A%2212345678%22%7D");
}

// The settings are read at every call: after set(other), the base URL, app code and secret all
// change the URL and the digest.
TEST_F(PubFunctionTest, UsesTheSettingsInForceAtEachCall) {
    ServiceSettings other{"https://courier.example", "OTHERAPP1", "other8ch"};
    ServiceSettings::set(other);
    // printf '%s' '{"mailNo":"12345678"}OTHERAPP1other8ch' | openssl md5 -r | cut -c1-32 | tr -d '\n' |
    // base64 -w0
    EXPECT_EQ(
        signedUrl("{\"mailNo\":\"12345678\"}", "Track"),
        "https://courier.example/qelk-server/api/customerAppApi.do?serviceCode=Track&timestamp=123&digest="
        "YTBmZWEyMWM2OWZmOTkxYmJjYTEwMjE3NGFjYjJhMDA=&params=%7B%22mailNo%22%3A%2212345678%22%7D");
}

class RandnumTest : public ::testing::Test {
  protected:
    // Config storage goes to a fresh temporary directory and a manual clock is installed, so the
    // install id comes from a known time. TearDown clears both.
    void SetUp() override {
        plat::Paths::setConfig(dir_.path());
        clock_ = std::make_shared<plat::ManualClock>(1765000000.123456);
        plat::Clock::setCurrent(clock_);
    }
    void TearDown() override {
        plat::Clock::setCurrent(nullptr);
        plat::Paths::reset();
    }
    TempDir dir_;
    std::shared_ptr<plat::ManualClock> clock_;
};

// The id is the clock's seconds followed by six digits of microseconds: 1765000000.123456 gives
// "1765000000123456". It is stored under "randstr" and returned unchanged after the clock moves 5
// seconds.
TEST_F(RandnumTest, MadeOnceFromTheClockThenKept) {
    const std::string id = PubFunction::mpubFun().getRandnum();
    EXPECT_EQ(id, "1765000000123456");
    EXPECT_EQ(plat::UserDefaults::standard().string("randstr"), id);

    clock_->advance(5);
    EXPECT_EQ(PubFunction::mpubFun().getRandnum(), id);
}

// An empty stored value is treated as absent. At 1700000000.5 the fraction is padded to six digits
// (500000), and the new id is written over the empty one.
TEST_F(RandnumTest, AStoredEmptyTextIsReplaced) {
    plat::UserDefaults::standard().set("randstr", std::string());
    clock_->set(1700000000.5);
    EXPECT_EQ(PubFunction::mpubFun().getRandnum(), "1700000000500000");
    EXPECT_EQ(plat::UserDefaults::standard().string("randstr"), "1700000000500000");
}

}  // namespace
