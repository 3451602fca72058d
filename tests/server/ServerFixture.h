#pragma once
// A courier server on an ephemeral loopback port with a fresh database file, a clock the test
// moves by hand and a captured log. Service calls are signed by the app's own signer, so the two
// sides are checked against each other; a second signer here, apart from both, makes the requests
// that test the request form itself.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/CourierServer.h"

namespace courier_test {

using Json = nlohmann::json;

inline constexpr char kAppCode[] = "QELKAPP01";
inline constexpr char kSecret[] = "s3cr8key";
inline constexpr char kMapKey[] = "9e4b2a7c0d5f1e8b3a6c9d2f4e7a0b1c";
inline constexpr char kStoreId[] = "900100200";
inline constexpr char kApiPath[] = "/qelk-server/api/customerAppApi.do";
// 2026-03-05 10:00:00 in the tests' time zone (UTC+8).
inline constexpr std::int64_t kStart = 1772676000;
inline constexpr char kDemoMobile[] = "13800138000";
inline constexpr char kDemoPassword[] = "abc123";

// MD5 -> lower-case hex -> Base64, written for the tests with OpenSSL's one-shot calls.
std::string digestOf(const std::string& params);
// Percent-escapes every byte but letters, digits and "-._~", upper-case hex.
std::string escape(const std::string& text);
// The request target for a params text (digest computed here unless given).
std::string target(const std::string& service, const std::string& params, const std::string& digest = "");

struct Reply {
    int status = 0;
    Json body;  // discarded when the body is not JSON
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the server on the same database file.
    void startServer(bool reset = false);
    void stopServer();

    Reply post(const std::string& target);
    // Signed by the app's signer: the JSON text of params, or the text as given.
    Reply call(const std::string& service, const Json& params);
    Reply callWithText(const std::string& service, const std::string& jsonText);
    Reply get(const std::string& pathAndQuery);
    void advance(std::int64_t seconds) { now_ += seconds; }
    std::int64_t now() const { return now_; }
    std::vector<std::string> logLines();
    // Rows of a query on the server's database file, read through a connection of the test's own.
    std::vector<std::vector<std::string>> rows(const std::string& sql);

    std::filesystem::path dir_;
    std::filesystem::path dbPath_;
    std::unique_ptr<courier::CourierServer> server_;
    std::unique_ptr<httplib::Client> client_;
    // Applies from the next startServer().
    std::chrono::milliseconds requestTimeout_{5000};

  private:
    std::atomic<std::int64_t> now_{kStart};
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace courier_test
