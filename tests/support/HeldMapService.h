#pragma once
// A map service on a loopback port that holds its answers until the test lets them go: for showing what
// the app does while a slow service keeps it waiting, and what it does with answers that come late or out
// of order. It knows two spots: a position at kBeijingLatitude is answered with an address and a site in
// Beijing, every other position with one address and one site in Hangzhou.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/WorkerPool.h"
#include "platform/map/LocationSource.h"
#include "tests/support/LoopbackServer.h"

namespace apptest {

class HeldMapService {
  public:
    static constexpr char kFormatted[] = "浙江省杭州市西湖区文三路90号";
    static constexpr char kPlaceName[] = "鹭程快递文三路网点";
    static constexpr double kBeijingLatitude = 39.908;
    static constexpr char kBeijingFormatted[] = "北京市朝阳区建国路88号";
    static constexpr char kBeijingPlaceName[] = "鹭程快递国贸网点";

    // Holds every request from the start.
    HeldMapService() {
        http_.routes().Get("/map/regeocode", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
            const bool beijing = wait(request);
            response.set_content(
                beijing
                    ? R"({"status":"ok","address":{"formatted":"北京市朝阳区建国路88号","province":"北京市",)"
                      R"("city":"北京市","district":"朝阳区","street":"建国路","number":"88号"}})"
                    : R"({"status":"ok","address":{"formatted":"浙江省杭州市西湖区文三路90号","province":"浙江省",)"
                      R"("city":"杭州市","district":"西湖区","street":"文三路","number":"90号"}})",
                "application/json");
        });
        http_.routes().Get(
            "/map/search", [this](const httplib::Request& request, httplib::Response& response) {
                const bool beijing = wait(request);
                response.set_content(beijing ? R"({"status":"ok","places":[{"name":"鹭程快递国贸网点",)"
                                               R"("address":"朝阳区建国路88号","lat":39.908,"lng":116.46}]})"
                                             : R"({"status":"ok","places":[{"name":"鹭程快递文三路网点",)"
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
    // The held answers go, and every later one is answered at once (until hold() again).
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        ++releases_;
        changed_.notify_all();
    }
    // Requests from now on wait for the next release(): every one, or only those at the latitude.
    void hold(std::optional<double> latitude = std::nullopt) {
        std::lock_guard lock(mutex_);
        holding_ = true;
        latitude_ = latitude;
    }

    // A fix at the Beijing spot whose searches are held here, then a fix in Hangzhou whose answers come at
    // once and overtake them: true once the Hangzhou answers have reached the main loop and `turn` (which
    // runs the loop) has run them. The screen makes `searchesPerFix` searches of each fix.
    bool overtake(std::size_t searchesPerFix, const std::function<void()>& turn) {
        hold(kBeijingLatitude);
        plat::LocationSource::shared().feed(kBeijingLatitude, 116.46);
        turn();
        if (!waitForRequests(searchesPerFix)) return false;
        plat::LocationSource::shared().feed(30.27, 120.12);
        turn();
        if (!plat::WorkerPool::shared().waitUntilOutstanding(searchesPerFix, 10)) return false;
        turn();
        return true;
    }

  private:
    // Counts the request and holds it if it must wait; true when it asks about the Beijing spot.
    bool wait(const httplib::Request& request) {
        const double latitude = std::atof(request.get_param_value("lat").c_str());
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        if (holding_ && (!latitude_ || near(latitude, *latitude_))) {
            const std::uint64_t release = releases_;
            changed_.wait(lock, [&] { return releases_ != release; });
        }
        return near(latitude, kBeijingLatitude);
    }
    static bool near(double a, double b) { return a - b < 1e-6 && b - a < 1e-6; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    bool holding_ = true;
    std::optional<double> latitude_;
    std::uint64_t releases_ = 0;
    // Last, so that the server ends (its handlers done) before what they use goes.
    testsupport::LoopbackServer http_;
    std::string url_;
};

}  // namespace apptest
