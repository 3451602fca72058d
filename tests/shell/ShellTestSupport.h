#pragma once
// Pieces shared by the shell tests: screens that write down the calls they get, and a loopback HTTP
// server for the reply routing of the screens.

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/testing/Harness.h"
#include "shell/ConViewController.h"
#include "shell/CurViewController.h"

namespace shelltest {

using Events = std::vector<std::string>;

inline plat::uitest::Harness::Options harnessOptions(plat::Size screen = {320, 568}) {
    plat::uitest::Harness::Options options;
    options.screen = screen;
    options.resources = QELK_BIN_DIR;
    return options;
}

// A screen on Base that logs "<name>.<call>" for loading and every appearance call.
template <class Base>
class Recording : public Base {
  public:
    Recording(std::string name, std::shared_ptr<Events> events)
        : Base(std::string()), name_(std::move(name)), events_(std::move(events)) {}

    void viewDidLoad() override {
        Base::viewDidLoad();
        log("viewDidLoad");
    }
    void viewWillAppear(bool animated) override {
        Base::viewWillAppear(animated);
        log("viewWillAppear");
    }
    void viewDidAppear(bool animated) override {
        Base::viewDidAppear(animated);
        log("viewDidAppear");
    }
    void viewWillDisappear(bool animated) override {
        Base::viewWillDisappear(animated);
        log("viewWillDisappear");
    }
    void viewDidDisappear(bool animated) override {
        Base::viewDidDisappear(animated);
        log("viewDidDisappear");
    }

    const std::string& name() const { return name_; }

  protected:
    void log(const std::string& call) { events_->push_back(name_ + "." + call); }

  private:
    std::string name_;
    std::shared_ptr<Events> events_;
};

// A cpp-httplib server on an ephemeral loopback port. GET or POST /reply/<text> answers <text>.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.set_keep_alive_max_count(1);
        server_.Post(R"(/reply/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.matches[1].str(), "text/plain");
        });
        // Any signed request: the service and the parameter text it carried are written down, and the
        // answer is the service code.
        server_.Post(R"(/.*customerAppApi\.do)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            signedRequests_.push_back(request.get_param_value("serviceCode") + " " +
                                      request.get_param_value("params"));
            response.set_content(request.get_param_value("serviceCode"), "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string replyUrl(const std::string& text) const { return base() + "/reply/" + text; }
    // "<serviceCode> <params>" of each signed request received, oldest first.
    std::vector<std::string> signedRequests() const {
        std::lock_guard lock(mutex_);
        return signedRequests_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> signedRequests_;
};

}  // namespace shelltest
