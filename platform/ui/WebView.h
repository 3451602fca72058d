#pragma once
// A web view as the screens use it: a "tel:" request hands the number to the system's call prompt
// (Application::openURL); any other request is only recorded, since no page is ever shown.

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace plat {

class WebView : public View {
  public:
    WebView();
    explicit WebView(const Rect& frame);

    void loadRequest(const std::string& url);
    // Every URL requested so far, oldest first.
    const std::vector<std::string>& requests() const { return requests_; }

  private:
    std::vector<std::string> requests_;
};

}  // namespace plat
