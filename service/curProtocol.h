#pragma once
// The reply delegate of the HTTP client: receives the reply text (or the fixed failure reply) of each
// request, before the sending call returns.

#include <string>

class curProtocol {
  public:
    virtual ~curProtocol() = default;
    virtual void mcallback(const std::string& reply) = 0;
};
