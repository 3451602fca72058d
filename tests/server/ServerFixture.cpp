/*
 * Implements the shared fixture. Each test gets a fresh temporary directory and database, a server
 * bound to a free loopback port with a clock and log sink owned by the fixture, and an HTTP client
 * that sends targets unaltered. post and get turn each reply into a status and a parsed body. call
 * goes through the app's PubFunction after ServiceSettings points it at this server, so services
 * are signed as the app signs them. Free helpers compute the digest, escape text and assemble API
 * targets for tests that build requests by hand.
 */
#include "ServerFixture.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>

#include "service/PubFunction.h"
#include "service/ServiceSettings.h"

namespace courier_test {

namespace {

// Every expected time in these tests is written in UTC+8.
const bool kZoneSet = [] {
    // In the POSIX form "CST-8" the offset counts hours west of UTC, so -8 means eight hours east;
    // tzset applies it to local time conversions.
    setenv("TZ", "CST-8", 1);
    tzset();
    return true;
}();

}  // namespace

std::string digestOf(const std::string& params) {
    // Signs params, then the app code, then the secret, joined in that order.
    const std::string input = params + kAppCode + kSecret;
    unsigned char md[MD5_DIGEST_LENGTH];
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), md, &size, EVP_md5(), nullptr);
    char hex[2 * MD5_DIGEST_LENGTH + 1];
    // Sixteen digest bytes become 32 lowercase hex characters.
    for (unsigned int i = 0; i < size; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    unsigned char b64[64];
    // Base64 is taken of the hex text, not the raw bytes: 32 characters give 44 ending in one "=",
    // and the buffer holds them along with the terminating NUL that EVP_EncodeBlock writes.
    const int n = EVP_EncodeBlock(b64, reinterpret_cast<const unsigned char*>(hex), 2 * MD5_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(b64), static_cast<std::size_t>(n));
}

std::string escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Only the unreserved characters stay as they are. Every other byte, each byte of a
        // multi-byte UTF-8 character included, becomes %XX in uppercase hex; for example '{' gives
        // %7B and '+' gives %2B.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string target(const std::string& service, const std::string& params, const std::string& digest) {
    // An empty digest means sign params here; the timestamp is the same fixed 123 in every target.
    return std::string(kApiPath) + "?serviceCode=" + service +
           "&timestamp=123&digest=" + (digest.empty() ? digestOf(params) : digest) +
           "&params=" + escape(params);
}

void ServerTest::SetUp() {
    // Ties every test to the zone set above.
    ASSERT_TRUE(kZoneSet);
    char pattern[] = "/tmp/courier-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern then names the directory it created.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    dbPath_ = dir_ / "courier.sqlite";
    startServer();
}

void ServerTest::TearDown() {
    stopServer();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ServerTest::startServer(bool reset) {
    courier::ServerOptions options;
    options.host = "127.0.0.1";
    // Port 0 lets bind choose a free port and return it, so a result of 0 or below is a failure.
    options.port = 0;
    options.dbPath = dbPath_.string();
    options.reset = reset;
    options.appCode = kAppCode;
    options.digestSecret = kSecret;
    options.mapKey = kMapKey;
    options.storeId = kStoreId;
    options.storeVersion = "2.0.1";
    options.passwordIterations = 1000;
    options.requestTimeout = requestTimeout_;
    // The server reads now_ each time it asks for the time, so a change to now_ is seen by the
    // next request.
    options.clock = [this] { return now_.load(); };
    // Server threads may write log lines while a test reads them, hence the mutex, which logLines
    // also takes.
    options.log = [this](std::string_view line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.emplace_back(line);
    };
    std::string error;
    server_ = courier::CourierServer::create(options, &error);
    ASSERT_TRUE(server_) << error;
    ASSERT_GT(server_->bind(), 0);
    server_->start();
    // callWithText relies on this: encodeURL must build URLs on this server's base URL with the
    // same app code and secret.
    ServiceSettings::set({server_->baseUrl(), kAppCode, kSecret});
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    // Send targets exactly as written, the way the app's HTTP client does.
    client_->set_url_encode(false);
}

void ServerTest::stopServer() {
    // The client goes first, before the server it talks to.
    client_.reset();
    server_.reset();
}

Reply ServerTest::post(const std::string& target) {
    auto res = client_->Post(target.c_str(), "", "");
    Reply reply;
    // No response leaves the Reply as default-constructed.
    if (!res) return reply;
    reply.status = res->status;
    // Parsing with exceptions off does not throw on a body that is not JSON.
    reply.body = Json::parse(res->body, nullptr, false);
    return reply;
}

Reply ServerTest::call(const std::string& service, const Json& params) {
    // dump(2) yields indented text with line breaks, so each call also goes through the app's
    // handling of whitespace in params.
    return callWithText(service, params.dump(2));
}

Reply ServerTest::callWithText(const std::string& service, const std::string& jsonText) {
    const std::string url = PubFunction::mpubFun().encodeURL(jsonText, service);
    const std::string base = server_->baseUrl();
    // rfind(base, 0) == 0 tests for a prefix; the base is then cut off because the client already
    // holds the host and port.
    EXPECT_EQ(url.rfind(base, 0), 0u) << url;
    return post(url.substr(base.size()));
}

Reply ServerTest::get(const std::string& pathAndQuery) {
    auto res = client_->Get(pathAndQuery.c_str());
    Reply reply;
    if (!res) return reply;
    reply.status = res->status;
    reply.body = Json::parse(res->body, nullptr, false);
    return reply;
}

std::vector<std::string> ServerTest::logLines() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

std::vector<std::vector<std::string>> ServerTest::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> result;
    sqlite3* db = nullptr;
    // A second, read-only connection to the server's database file; the handle is closed even when
    // opening fails, as SQLite asks.
    if (sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << dbPath_;
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                // A NULL column reads as an empty string.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            result.push_back(std::move(row));
        }
    }
    // On a failed prepare stmt is still null, and finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

}  // namespace courier_test
