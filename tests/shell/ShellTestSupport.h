#pragma once
// Pieces shared by the shell tests: screens that write down the calls they get, and a loopback HTTP
// server for the reply routing of the screens.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/Harness.h"
#include "shell/ConViewController.h"
#include "shell/CurViewController.h"
#include "tests/support/LoopbackServer.h"

namespace shelltest {

using Events = std::vector<std::string>;

inline plat::headless::Harness::Options harnessOptions(plat::Size screen = {320, 568}) {
    plat::headless::Harness::Options options;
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

// A server on a loopback port: POST /reply/<text> answers <text>.
class ReplyServer {
  public:
    ReplyServer() {
        server_.routes().Post(R"(/reply/(\w+))",
                              [](const httplib::Request& request, httplib::Response& response) {
                                  response.set_content(request.matches[1].str(), "text/plain");
                              });
        // Any signed request: the service and the parameter text it carried are written down, and the
        // answer is the service code.
        server_.routes().Post(R"(/.*customerAppApi\.do)",
                              [this](const httplib::Request& request, httplib::Response& response) {
                                  std::lock_guard lock(mutex_);
                                  signedRequests_.push_back(request.get_param_value("serviceCode") + " " +
                                                            request.get_param_value("params"));
                                  response.set_content(request.get_param_value("serviceCode"), "text/plain");
                              });
        base_ = server_.url();
    }

    const std::string& base() const { return base_; }
    std::string replyUrl(const std::string& text) const { return base_ + "/reply/" + text; }
    // "<serviceCode> <params>" of each signed request received, oldest first.
    std::vector<std::string> signedRequests() const {
        std::lock_guard lock(mutex_);
        return signedRequests_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> signedRequests_;
    testsupport::LoopbackServer server_;
    std::string base_;
};

}  // namespace shelltest
