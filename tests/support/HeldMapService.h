#pragma once
// A map service on a loopback port that holds its answers until the test lets them go: for showing what
// the app does while a slow service keeps it waiting, and what it does with answers that come late, out
// of order, or fail. It knows two spots: a position at kBeijingLatitude is answered with an address and a
// site in Beijing, every other position with one address and one site in Hangzhou, unless the test chose
// another outcome for the position's latitude (answerAt).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

    // What the service makes of a search at a latitude.
    enum class Outcome {
        Found,        // the spot's address and site
        NothingNear,  // an answer: no address, no places
        ServerError,  // HTTP 500
        NotFound,     // HTTP 404
        Garbage,      // HTTP 200 with a body that is no JSON
        Refused,      // HTTP 200 with a status other than "ok"
    };
    static const char* nameOf(Outcome outcome) {
        switch (outcome) {
            case Outcome::Found:
                return "found";
            case Outcome::NothingNear:
                return "nothing near";
            case Outcome::ServerError:
                return "HTTP 500";
            case Outcome::NotFound:
                return "HTTP 404";
            case Outcome::Garbage:
                return "garbage";
            case Outcome::Refused:
                return "refused";
        }
        return "?";
    }

    // Holds every request from the start.
    HeldMapService() {
        http_.routes().Get("/map/regeocode", [this](const httplib::Request& request,
                                                    httplib::Response& response) {
            const Outcome outcome = wait(request);
            const bool beijing = near(latitudeOf(request), kBeijingLatitude);
            respond(
                response, outcome,
                beijing
                    ? R"({"status":"ok","address":{"formatted":"北京市朝阳区建国路88号","province":"北京市",)"
                      R"("city":"北京市","district":"朝阳区","street":"建国路","number":"88号"}})"
                    : R"({"status":"ok","address":{"formatted":"浙江省杭州市西湖区文三路90号","province":"浙江省",)"
                      R"("city":"杭州市","district":"西湖区","street":"文三路","number":"90号"}})",
                R"({"status":"ok","address":null})");
        });
        http_.routes().Get(
            "/map/search", [this](const httplib::Request& request, httplib::Response& response) {
                const Outcome outcome = wait(request);
                const bool beijing = near(latitudeOf(request), kBeijingLatitude);
                respond(response, outcome,
                        beijing ? R"({"status":"ok","places":[{"name":"鹭程快递国贸网点",)"
                                  R"("address":"朝阳区建国路88号","lat":39.908,"lng":116.46}]})"
                                : R"({"status":"ok","places":[{"name":"鹭程快递文三路网点",)"
                                  R"("address":"西湖区文三路90号","lat":30.27,"lng":120.12}]})",
                        R"({"status":"ok","count":0,"places":[]})");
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
        holdingAll_ = false;
        heldLatitudes_.clear();
        for (Waiting* waiting : waiting_) waiting->released = true;
        changed_.notify_all();
    }
    // Only the held answers about this latitude go, and later ones about it are answered at once.
    void release(double latitude) {
        std::lock_guard lock(mutex_);
        std::erase_if(heldLatitudes_, [&](double held) { return near(held, latitude); });
        for (Waiting* waiting : waiting_)
            if (near(waiting->latitude, latitude)) waiting->released = true;
        changed_.notify_all();
    }
    // Requests from now on wait for a release: every one, or those at the latitude (each call adds one).
    void hold(std::optional<double> latitude = std::nullopt) {
        std::lock_guard lock(mutex_);
        if (!latitude) {
            holdingAll_ = true;
        } else {
            holdingAll_ = false;
            heldLatitudes_.push_back(*latitude);
        }
    }
    // Searches at the latitude end this way from now on.
    void answerAt(double latitude, Outcome outcome) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back({latitude, outcome});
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
    struct Waiting {
        double latitude;
        bool released;
    };
    struct Chosen {
        double latitude;
        Outcome outcome;
    };

    static double latitudeOf(const httplib::Request& request) {
        return std::atof(request.get_param_value("lat").c_str());
    }

    // Counts the request and holds it while its latitude is held; the outcome chosen for it.
    Outcome wait(const httplib::Request& request) {
        const double latitude = latitudeOf(request);
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        if (holdingAll_ || std::any_of(heldLatitudes_.begin(), heldLatitudes_.end(),
                                       [&](double held) { return near(held, latitude); })) {
            // Let go by a release, not by the holding's end: a hold() right after a release must not catch
            // again what the release let go.
            Waiting waiting{latitude, false};
            waiting_.push_back(&waiting);
            changed_.wait(lock, [&] { return waiting.released; });
            std::erase(waiting_, &waiting);
        }
        Outcome outcome = Outcome::Found;
        for (const Chosen& chosen : outcomes_)
            if (near(chosen.latitude, latitude)) outcome = chosen.outcome;
        return outcome;
    }

    static void respond(httplib::Response& response, Outcome outcome, const char* found,
                        const char* nothing) {
        switch (outcome) {
            case Outcome::Found:
                response.set_content(found, "application/json");
                return;
            case Outcome::NothingNear:
                response.set_content(nothing, "application/json");
                return;
            case Outcome::ServerError:
                response.status = 500;
                response.set_content(R"({"status":"error","message":"internal error"})", "application/json");
                return;
            case Outcome::NotFound:
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            case Outcome::Garbage:
                response.set_content("<html>busy</html>", "text/html");
                return;
            case Outcome::Refused:
                response.set_content(R"({"status":"denied","message":"invalid key"})", "application/json");
                return;
        }
    }
    static bool near(double a, double b) { return a - b < 1e-6 && b - a < 1e-6; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    bool holdingAll_ = true;
    std::vector<double> heldLatitudes_;
    std::vector<Chosen> outcomes_;
    std::vector<Waiting*> waiting_;
    // Last, so that the server ends (its handlers done) before what they use goes.
    testsupport::LoopbackServer http_;
    std::string url_;
};

}  // namespace apptest
