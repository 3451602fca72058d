#pragma once
// A map service on a loopback port that holds every answer until the test lets them go: for showing
// what the app does while a slow service keeps it waiting. It answers every reverse geocode with one
// address and every place search with one place, wherever the position.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace apptest {

class HeldMapService {
  public:
    static constexpr char kFormatted[] = "浙江省杭州市西湖区文三路90号";
    static constexpr char kPlaceName[] = "鹭程快递文三路网点";

    HeldMapService() {
        // One request per connection, so that stopping never waits for an idle connection.
        http_.set_keep_alive_max_count(1);
        http_.Get("/map/regeocode", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            response.set_content(
                R"({"status":"ok","address":{"formatted":"浙江省杭州市西湖区文三路90号","province":"浙江省",)"
                R"("city":"杭州市","district":"西湖区","street":"文三路","number":"90号"}})",
                "application/json");
        });
        http_.Get("/map/search", [this](const httplib::Request&, httplib::Response& response) {
            hold();
            response.set_content(R"({"status":"ok","places":[{"name":"鹭程快递文三路网点",)"
                                 R"("address":"西湖区文三路90号","lat":30.27,"lng":120.12}]})",
                                 "application/json");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::yield();
    }
    ~HeldMapService() {
        release();
        http_.stop();
        if (thread_.joinable()) thread_.join();
    }
    HeldMapService(const HeldMapService&) = delete;
    HeldMapService& operator=(const HeldMapService&) = delete;

    // The base address for MapServices::setServiceUrl.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/map"; }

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

    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    bool released_ = false;
};

}  // namespace apptest
