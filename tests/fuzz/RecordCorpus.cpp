// fuzz_record_corpus: records the seed corpus of the reply fuzz targets from the stand-in courier
// server, run in process on a loopback port with its demo data.
//
//   fuzz_record_corpus <corpus folder>      (tests/fuzz/corpus; one folder per target)
//
// Each request is signed and sent by the app's own client, as a screen sends it; the map and store
// answers are fetched over HTTP as they are served, whatever their status.

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "server/CourierServer.h"
#include "service/PubFunction.h"
#include "service/ServiceSettings.h"
#include "service/curProtocol.h"
#include "service/kxCurl.h"

namespace {

// Keeps only the most recent reply the client hands over. main clears last before each request, so
// a request that delivers nothing is recorded as an empty file.
struct Capture : curProtocol {
    void mcallback(const std::string& reply) override { last = reply; }
    std::string last;
};

// One recorded request. An empty service name, tested by its first character, selects a plain HTTP
// GET.
struct Call {
    const char* service;  // "" for an HTTP GET of the path
    std::string params;   // JSON text, or the path and query
};

// Builds an AppUser body by splicing the arguments into fixed JSON text without escaping. The
// arguments must hold no quote or backslash for the result to stay valid JSON.
std::string user(const std::string& opType, const std::string& mobile, const std::string& password,
                 const std::string& userName = "") {
    return R"({"opType":")" + opType + R"(","appUser":{"id":"","customer":")" + mobile + R"(","userName":")" +
           userName + R"(","mobile":")" + mobile + R"(","email":"","regTime":"","password":")" + password +
           R"("}})";
}

// Complaint body with a fixed customer, telephone and address book. The feedback target passes an
// empty billcode, and one complain call passes empty content.
std::string complaint(const std::string& type, const std::string& content, const std::string& billcode) {
    return R"({"customer":"13800138000","billcode":")" + billcode + R"(","content":")" + content +
           R"(","opType":"","tel":"13800138000","complaintType":")" + type +
           R"(","addressBook":{"id":"","customer":"","linkMan":"李四","province":"北京市","city":"北京市",)"
           R"("county":"朝阳区","address":"建国路88号","tel":"13912345678","flag":"1","addressType":""}})";
}

// SenderAddressBook body with one address. opType, id and flag vary per call, and customer
// defaults to the demo account.
std::string addressRequest(const std::string& opType, const std::string& id, const std::string& flag,
                           const std::string& customer = "13800138000") {
    return R"({"customer":")" + customer + R"(","opType":")" + opType +
           R"(","phoneKey":"1765000000000000",)"
           R"("addressBooks":[{"id":")" +
           id + R"(","customer":")" + customer +
           R"(","linkMan":"王五","province":"广东省","city":"深圳市","county":"南山区","address":"科技南路18号",)"
           R"("tel":"13812345678","flag":")" +
           flag + R"(","addressType":"寄件人"}]})";
}

// AppOrder body for one pick-up order. The send target also records a call with an empty orderno
// and linkMan.
std::string order(const std::string& orderno, const std::string& linkMan) {
    return R"({"appOrder":{"addressBook":{"id":"","customer":"13800138000","linkMan":")" + linkMan +
           R"(","province":"广东省","city":"深圳市","county":"南山区","address":"科技南路18号","tel":"13812345678",)"
           R"("flag":"1","addressType":""},"orderno":")" +
           orderno + R"(","customer":"13800138000","status":"已接单"}})";
}

// AppOrderQuery body filtering by a date range or by one order number. The unused filter is left
// empty.
std::string orderQuery(const std::string& start, const std::string& end, const std::string& orderno) {
    return R"({"customer":"13800138000","startDate":")" + start + R"(","endDate":")" + end +
           R"(","orderno":")" + orderno + R"("})";
}

// Query parameter prepended to the map paths. One nearby_map call uses another key in its place.
const std::string kKey = std::string("key=") + build_settings::kMapKey;

// Requests per target, in the order they are sent (some depend on earlier ones).
const std::vector<std::pair<std::string, std::vector<Call>>> kCalls = {
    {"login",
     {{"AppUser", user("query", "13800138000", "abc123")},
      {"AppUser", user("query", "13800138000", "wrong99")},
      {"AppUser", user("query", "15900000000", "abc123")}}},
    {"register",
     {{"AppUser", user("query", "15912345678", "")},
      {"AppUser", user("query", "13800138000", "")},
      {"AppUser", user("add", "15912345678", "pass1234")},
      {"AppUser", user("add", "15912345678", "pass1234")}}},
    {"forget",
     {{"AppUser", user("query", "13800138000", "")},
      {"AppUser", user("query", "15800000000", "")},
      {"SendIdentifyCode", R"({"mobile":"13800138000"})"},
      {"CheckIdentifyCode", R"({"mobile":"13800138000","checkcode":"000000"})"}}},
    {"reset",
     {{"AppUser", user("upd", "13800138000", "reset123")},
      {"AppUser", user("upd", "13900000000", "newpass1")},
      {"AppUser", user("upd", "13800138000", "short")}}},
    {"name",
     {{"AppUser", user("upd", "13800138000", "", "李雷")},
      {"AppUser", user("upd", "13900000000", "", "李雷")}}},
    {"feedback",
     {{"Complaint", complaint("建议", "希望早上派件", "")}, {"Complaint", R"({"customer":"13800138000"})"}}},
    {"complain",
     {{"Complaint", complaint("投诉", "快递员态度不好", "100000000001")},
      {"Complaint", complaint("投诉", "", "100000000001")}}},
    {"address_list",
     {{"SenderAddressBook",
       R"({"customer":"13800138000","opType":"query","phoneKey":"","addressBooks":null})"},
      {"SenderAddressBook",
       R"({"customer":"15912345670","opType":"query","phoneKey":"","addressBooks":null})"}}},
    {"address_add",
     {{"SenderAddressBook", addressRequest("upd", "20240101080000000101", "0")},
      {"SenderAddressBook", addressRequest("add", "20251206100000000001", "1")},
      {"SenderAddressBook", addressRequest("add", "20251206100000000001", "1")},
      {"SenderAddressBook", addressRequest("upd", "NOSUCHADDRESS", "0")}}},
    {"site_search",
     {{"SiteQuery", R"({"province":"广东省","city":"深圳市","county":"南山区","siteNo":""})"},
      {"SiteQuery", R"({"province":"北京市","city":"北京市","county":"朝阳区","siteNo":""})"},
      {"SiteQuery", R"({"province":"西藏自治区","city":"拉萨市","county":"城关区","siteNo":""})"}}},
    {"trace",
     {{"Track", R"({"mailNo":"100000000001"})"},
      {"Track", R"({"mailNo":"100000000003"})"},
      {"Track", R"({"mailNo":"999999999999"})"}}},
    {"aging",
     {{"ExpressAgingQuery",
       R"({"phoneKey":"","senderPorvince":"广东省","senderCity":"深圳市","destinationProvince":"北京市","destinationCity":"北京市"})"},
      {"ExpressAgingQuery",
       R"({"phoneKey":"","senderPorvince":"西藏自治区","senderCity":"拉萨市","destinationProvince":"北京市","destinationCity":"北京市"})"}}},
    {"send", {{"AppOrder", order("20251206100000000123APP_CUS", "王五")}, {"AppOrder", order("", "")}}},
    {"orders",
     {{"AppOrder", order("20251206100000000124APP_CUS", "赵六")},
      {"AppOrderQuery", orderQuery("2020-01-01", "2030-12-31", "")},
      {"AppOrderQuery", orderQuery("", "", "20251206100000000124APP_CUS")},
      {"AppOrderQuery", orderQuery("2001-01-01", "2001-01-02", "")}}},
    {"nearby_map",
     {{"", "/map/search?" + kKey +
               "&lat=22.540500&lng=113.953000&radius=3000&keyword=%E9%B9%AD%E7%A8%8B%E5%BF%AB%E9%80%92&"
               "extensions=all"},
      {"", "/map/search?" + kKey + "&lat=39.908000&lng=116.460000&radius=3000&extensions=all"},
      {"", "/map/search?" + kKey + "&lat=10.000000&lng=10.000000&radius=3000"},
      {"", "/map/regeocode?" + kKey + "&lat=22.540500&lng=113.953000&radius=10000&extensions=all"},
      {"", "/map/search?key=wrongkey&lat=22.54&lng=113.95"}}},
    {"locate_me",
     {{"", "/map/regeocode?" + kKey + "&lat=22.540500&lng=113.953000&radius=10000&extensions=all"},
      {"", "/map/regeocode?" + kKey + "&lat=31.239700&lng=121.499800&radius=10000&extensions=all"},
      {"", "/map/regeocode?" + kKey + "&lat=10.000000&lng=10.000000&radius=1000"},
      {"", "/map/regeocode?" + kKey + "&lat=95&lng=113.95"}}},
    {"store_lookup", {{"", std::string("/lookup?id=") + build_settings::kStoreId}, {"", "/lookup?id=1"}}},
};

}  // namespace

// Wrong argument count exits with 2 and a server start failure with 1. Completion returns 0 even
// if some replies came back empty.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_record_corpus <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];

    // A published version other than the installed one, so the store answer offers an update.
    courier::ServerOptions options = courier::ServerOptions::fromBuildSettings();
    // Port 0 is requested, and every later address comes from server->baseUrl() rather than a
    // fixed port.
    options.port = 0;
    options.reset = true;
    options.storeVersion = "1.0.5";
    options.passwordIterations = 1000;
    options.keepAliveSeconds = 0;
    // Server log lines are discarded, so the only output is the per-file size lines.
    options.log = [](std::string_view) {};
    std::string error;
    auto server = courier::CourierServer::create(options, &error);
    // Both a failed create and a negative bind result stop the run before anything is written.
    if (!server || server->bind() < 0) {
        std::fprintf(stderr, "courier-server did not start: %s\n", error.c_str());
        return 1;
    }
    server->start();
    // Points the app's client at this server with the build's app code and digest secret, so the
    // signed requests go to the in-process server.
    ServiceSettings::set({server->baseUrl(), build_settings::kAppCode, build_settings::kDigestSecret});

    // The capture is installed as the delegate of the shared client before any request and is
    // reset at the end, before the server stops.
    auto capture = std::make_shared<Capture>();
    kxCurl::mkxCurl().setMdelegate(capture);
    httplib::Client client(server->baseUrl());

    for (const auto& [target, calls] : kCalls) {
        const std::filesystem::path folder = root / target;
        std::filesystem::create_directories(folder);
        // What every screen gets for a failed transfer.
        std::ofstream(folder / "00.json", std::ios::binary) << kxCurl::kFailureReply;
        int index = 0;
        for (const Call& call : calls) {
            std::string reply;
            // Service calls are encoded and signed by PubFunction and sent by the app's client;
            // path calls go through httplib unchanged.
            if (*call.service) {
                capture->last.clear();
                kxCurl::mkxCurl().getHtml(PubFunction::mpubFun().encodeURL(call.params, call.service));
                reply = capture->last;
            } else if (auto answer = client.Get(call.params)) {
                reply = answer->body;
            }
            char name[32];
            // Names are zero-padded to two digits, so calls are written as 01.json, 02.json and so
            // on, in the order of kCalls.
            std::snprintf(name, sizeof name, "%02d.json", ++index);
            std::ofstream(folder / name, std::ios::binary) << reply;
            std::printf("%s/%s: %zu bytes\n", target.c_str(), name, reply.size());
        }
    }
    // The delegate is cleared before the server is stopped.
    kxCurl::mkxCurl().setMdelegate(nullptr);
    server->stop();
    return 0;
}
