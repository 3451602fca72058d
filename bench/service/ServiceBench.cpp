// Costs of the service layer's steps, each beside the floor it cannot go below: signing a record; one
// query through the database object (open, query, close) beside a bare SQLite open and close; one
// request through the HTTP client beside a bare libcurl POST to the same loopback server; reading an
// order-list reply through the app's JSON reader (with its nesting check) beside the bare library parse.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Reachability.h"
#include "service/PubFunction.h"
#include "service/SenderAddressBookReq.h"
#include "service/kxCurl.h"
#include "service/kxDB.h"
#include "tests/service/SeedDatabase.h"
#include "tests/support/LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

// The route the loopback server answers POSTs on; both HTTP benchmarks reach it through
// LoopbackServer::url, so the app's client and the bare libcurl floor hit the same handler.
constexpr char kApiPath[] = "/qelk-server/api/customerAppApi.do";
// Every POST gets this same short body, so both HTTP benchmarks receive identical bytes.
constexpr char kReply[] = R"({"code":"1000","message":"成功","data":[]})";

// One loopback server for the whole run.
class LoopbackServer {
  public:
    static LoopbackServer& shared() {
        // Created on first use and never destroyed, so the server stays up until the process exits
        // and every benchmark that calls shared() gets the same one.
        static LoopbackServer* server = new LoopbackServer();
        return *server;
    }
    const std::string& url() const { return url_; }

  private:
    LoopbackServer() {
        // Every request to kApiPath gets kReply, whatever its query string.
        server_.routes().Post(kApiPath, [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kReply, "application/json");
        });
        // The full address, kApiPath included; callers append their own query string.
        url_ = server_.url(kApiPath);
    }
    testsupport::LoopbackServer server_;
    std::string url_;
};

// A temporary folder removed when the run ends.
struct RunFolder {
    RunFolder() {
        std::string pattern = (fs::temp_directory_path() / "qelk-bench-XXXXXX").string();
        // mkdtemp rewrites the six X characters in the buffer and returns that same buffer, so
        // path gets the created folder's name.
        path = ::mkdtemp(pattern.data());
    }
    ~RunFolder() {
        std::error_code ec;
        // The error_code overload keeps remove_all from throwing out of a destructor; any failure
        // is ignored.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A documents folder holding a copy of the seed (the bundled one when it has been built), made once.
const fs::path& seededDocuments() {
    // A function-local static, so the folder is made on the first call and removed at exit, after
    // all benchmarks have run.
    static RunFolder run;
    // The lambda runs once; later calls return the cached documents path without touching the file
    // system.
    static const fs::path folder = [] {
        const fs::path& root = run.path;
        // When the built bundle holds the database it is copied as is; otherwise writeSeedDatabase
        // writes a seed in its place.
        fs::path bundled = fs::path(QELK_BUNDLE_DIR) / "db/qelkm.sqlite";
        fs::path resources = root / "resources";
        fs::path seed = resources / "Bund.bundle/db/qelkm.sqlite";
        fs::create_directories(seed.parent_path());
        if (fs::exists(bundled)) {
            fs::copy_file(bundled, seed);
        } else {
            writeSeedDatabase(seed);
        }
        // Both paths are set before the getdata call below, which copies the seed from resources
        // into documents.
        plat::Paths::setResources(resources);
        plat::Paths::setDocuments(root / "documents");
        // A sink that drops every message, so logging does not add to the measured times.
        plat::Log::setSink([](std::string_view) {});
        (void)kxDB::mkxDb().getdata("select 1");  // copies the seed
        // The copied database is documents/qelkm.sqlite, which the SQLite floors open directly.
        return root / "documents";
    }();
    return folder;
}

// One fixed address-book add request with every field set, so each signing iteration works on the
// same input.
SenderAddressBookReq sampleRequest() {
    SenderAddressBookReq request;
    request.customer = "13800000000";
    request.opType = "add";
    request.phoneKey = "1765000000123456";
    request.addressBooks = std::make_shared<AddressBook>();
    request.addressBooks->id = "20250102030405123456";
    request.addressBooks->customer = "13800000000";
    request.addressBooks->linkMan = "张三";
    request.addressBooks->province = "广东省";
    request.addressBooks->city = "深圳市";
    request.addressBooks->county = "南山区";
    request.addressBooks->address = "科技园 南区 1号";
    request.addressBooks->tel = "13800000000";
    request.addressBooks->addressType = "寄件人";
    return request;
}

void BM_WriteAndSignRecord(benchmark::State& state) {
    const SenderAddressBookReq request = sampleRequest();
    auto& signer = PubFunction::mpubFun();
    for (auto _ : state) {
        // Both serialising the request and encoding it with its service name are inside the loop,
        // so the time covers the two together.
        std::string url = signer.encodeURL(signer.stringFormObject(request), "SenderAddressBook");
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(BM_WriteAndSignRecord);

void BM_GetdataOnSeedCopy(benchmark::State& state) {
    // Called before the loop so the one-time folder creation and seed copy fall outside the
    // timing.
    seededDocuments();
    auto& db = kxDB::mkxDb();
    for (auto _ : state) {
        // Binds tag as a 64-bit integer 1, matching sqlite3_bind_int64 in the floor below.
        auto rows = db.getdata("select _id, sname from provinces where tag = ?", {std::int64_t{1}});
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_GetdataOnSeedCopy);

void BM_FloorSqliteOpenClose(benchmark::State& state) {
    const std::string path = (seededDocuments() / "qelkm.sqlite").string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Read-write without SQLITE_OPEN_CREATE, so the file must already exist, which
        // seededDocuments ensures.
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_FloorSqliteOpenClose);

// The same query through SQLite alone: what the database object adds is the rest.
void BM_FloorSqliteOpenQueryClose(benchmark::State& state) {
    const std::string path = (seededDocuments() / "qelkm.sqlite").string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        // A length of -1 makes SQLite read the SQL up to its terminator; the text matches
        // BM_GetdataOnSeedCopy's query exactly.
        sqlite3_prepare_v2(db, "select _id, sname from provinces where tag = ?", -1, &statement, nullptr);
        sqlite3_bind_int64(statement, 1, 1);
        // Every row is stepped and both columns read, so the floor does the work getdata needs to
        // return the rows.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        }
        // Finalised before close: sqlite3_close returns SQLITE_BUSY and keeps the connection open
        // while a statement is unfinalised.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_FloorSqliteOpenQueryClose);

struct NullDelegate : curProtocol {
    // Only keeps the reply from being optimised away.
    void mcallback(const std::string& reply) override { benchmark::DoNotOptimize(reply.data()); }
};

void BM_GetHtmlRoundTrip(benchmark::State& state) {
    // Reachability is forced to reachable for the rest of the run; it is not reset after the loop.
    plat::Reachability::setOverride(plat::Reachability::Override::Reachable);
    // Service code, timestamp, digest and an empty JSON object encoded as %7B%7D; the floor builds
    // the same URL, so both send identical requests.
    const std::string url =
        LoopbackServer::shared().url() + "?serviceCode=Track&timestamp=123&digest=x&params=%7B%7D";
    auto& client = kxCurl::mkxCurl();
    // Set before the loop and cleared after it, so the shared client holds no NullDelegate beyond
    // this benchmark.
    client.setMdelegate(std::make_shared<NullDelegate>());
    for (auto _ : state) client.getHtml(url);
    client.setMdelegate(nullptr);
}
// Wall time is reported, since most of a round trip is spent waiting on the server rather than on
// this thread's processor time.
BENCHMARK(BM_GetHtmlRoundTrip)->UseRealTime();

std::size_t discard(char*, std::size_t size, std::size_t count, void* body) {
    // Appends size*count zero bytes instead of the data, so the body's length grows as the reply's
    // does without copying it; size 1 and count 42 append 42 bytes.
    static_cast<std::string*>(body)->append(size * count, '\0');
    // Returning the full count tells libcurl every byte was handled; any other value would make it
    // abort the transfer.
    return size * count;
}

void BM_FloorBareCurlPost(benchmark::State& state) {
    const std::string url =
        LoopbackServer::shared().url() + "?serviceCode=Track&timestamp=123&digest=x&params=%7B%7D";
    // One easy handle reused across iterations, so libcurl can keep the connection to the loopback
    // server open between requests.
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    // An explicit size of 0, so no payload is sent and libcurl does not measure the empty string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        // Cleared each iteration so body holds only the latest reply.
        body.clear();
        curl_easy_perform(curl);
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_FloorBareCurlPost)->UseRealTime();

// A list of twenty orders, as the order list receives it.
std::string orderListReply() {
    // ordered_json keeps keys in insertion order, so the dump has the fields in the order written
    // here.
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (int i = 0; i < 20; ++i) {
        // Order numbers run from 201503050010 for i = 0 to 201503050029 for i = 19.
        data.push_back({{"orderno", "2015030500" + std::to_string(10 + i)},
                        {"customer", "13800138000"},
                        {"status", "配送中"},
                        {"datetime", "2015-03-05 08:00:00"},
                        {"remark", ""},
                        {"billcode", "100000000001"},
                        {"addressBook",
                         {{"id", ""},
                          {"linkMan", "张三"},
                          {"tel", "13800138000"},
                          {"province", "广东省"},
                          {"city", "深圳市"},
                          {"county", "南山区"},
                          {"address", "科技南路18号"}}}});
    }
    // dump() without an indent gives compact one-line JSON.
    return nlohmann::ordered_json{{"code", "1000"}, {"message", "成功"}, {"data", data}}.dump();
}

void BM_ReadOrderListReply(benchmark::State& state) {
    const std::string reply = orderListReply();
    for (auto _ : state) benchmark::DoNotOptimize(plat::Json::parse(reply));
    // Throughput is iterations times reply bytes; 1000 iterations of an N-byte reply count as
    // 1000·N bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadOrderListReply);

void BM_FloorBareJsonParse(benchmark::State& state) {
    const std::string reply = orderListReply();
    for (auto _ : state) {
        // With exceptions off, malformed input yields a discarded value instead of throwing; this
        // reply is always well formed.
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(reply, nullptr, /*allow_exceptions=*/false));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_FloorBareJsonParse);

}  // namespace

// Supplies main, which reads the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
