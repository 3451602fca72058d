#include "platform/ui/WebView.h"

#include "platform/ui/Application.h"

namespace plat {

WebView::WebView() = default;

WebView::WebView(const Rect& frame) : View(frame) {}

void WebView::loadRequest(const std::string& url) {
    requests_.push_back(url);
    // The system offers to call a telephone link; no other page is ever loaded here.
    if (url.rfind("tel:", 0) == 0) Application::shared().openURL(url);
}

}  // namespace plat
