#pragma once
// A map service on a loopback port that holds every answer until the test lets them go: for showing
// what the app does while a slow service keeps it waiting. It answers every reverse geocode with one
// address and every place search with one place, wherever the position.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "tests/support/LoopbackServer.h"

namespace apptest {

class HeldMapService {
  public:
    static constexpr char kFormatted[] = "浙江省杭州市西湖区文三路90号";
    static constexpr char kPlaceName[] = "鹭程快递文三路网点";

    HeldMapService() {
        http_.routes().Get("/map/regeocode", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            response.set_content(
                R"({"status":"ok","address":{"formatted":"浙江省杭州市西湖区文三路90号","province":"浙江省",)"
                R"("city":"杭州市","district":"西湖区","street":"文三路","number":"90号"}})",
                "application/json");
        });
        http_.routes().Get("/map/search", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            response.set_content(R"({"status":"ok","places":[{"name":"鹭程快递文三路网点",)"
                                 R"("address":"西湖区文三路90号","lat":30.27,"lng":120.12}]})",
                                 "application/json");
        });
        url_ = http_.url("/map");
    }
    // The held answers go first, so the server's end does not wait for them.
    ~HeldMapService() { release(); }
    HeldMapService(const HeldMapService&) = delete;
    HeldMapService& operator=(const HeldMapService&) = delete;

    // The base address for MapServices::setServiceUrl.
    const std::string& url() const { return url_; }

    // Waits (bounded) until count requests in all have reached the service; false when they did not.
    bool waitForRequests(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= count; });
    }
    std::size_t requests() const {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    // The held answers go, and every later one is answered at once.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    void hold() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    bool released_ = false;
    // Last, so that the server ends (its handlers done) before what they use goes.
    testsupport::LoopbackServer http_;
    std::string url_;
};

}  // namespace apptest
