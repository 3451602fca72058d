#pragma once
// The app's one channel to the courier server. getHtml posts a signed URL and hands the reply text, or
// the fixed failure reply, to the delegate before it returns; a delegate may send its next request from
// inside mcallback. One client and one transfer handle serve the whole process (mkxCurl).

#include <memory>
#include <string>

#include "service/curProtocol.h"

class kxCurl {
  public:
    // Stands in for the reply of any transfer that failed, brought no text, or brought a body past
    // plat::HttpBody::kMaxBytes (the transfer stops there).
    static constexpr char kFailureReply[] = R"({"message":"","code":"0"})";

    static kxCurl& mkxCurl();

    void setMdelegate(std::shared_ptr<curProtocol> delegate);
    std::shared_ptr<curProtocol> mdelegate() const;

    void getHtml(const std::string& url);
    bool connectedToNetwork() const;

    kxCurl(const kxCurl&) = delete;
    kxCurl& operator=(const kxCurl&) = delete;

  private:
    kxCurl();  // never destroyed: the client lives as long as the process
    void deliver(const std::string& reply);

    void* curl_ = nullptr;  // the libcurl easy handle; its type stays out of this header
    std::string astr_;      // body bytes of the transfer in progress
    std::shared_ptr<curProtocol> mdelegate_;
};
