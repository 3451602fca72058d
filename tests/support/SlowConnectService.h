#pragma once
// A map service whose connections are let through only when the test says so: a listening socket on a
// loopback port whose every connect() waits in the connecting thread until release(), and then completes
// within the call. The wait is made by this test program's own connect(), which stands in front of the C
// library's (SlowConnectService.cpp, linked into the suites that use it) and holds only connections to
// this port. So a transfer can be caught between starting to connect and sending its request, and the
// test can read what arrived.

#include <cstddef>
#include <string>

namespace testsupport {

class SlowConnectService {
  public:
    SlowConnectService();
    // Lets held connections through, then closes the socket.
    ~SlowConnectService();
    SlowConnectService(const SlowConnectService&) = delete;
    SlowConnectService& operator=(const SlowConnectService&) = delete;

    // "http://127.0.0.1:<port>/map", for MapServices::setServiceUrl.
    std::string url() const;
    // Waits (bounded) until count connects in all have begun; false when they did not.
    bool waitForConnecting(std::size_t count);
    // The held connects go on, and later ones go at once.
    void release();
    // Takes count connections that were made and reads each to its end or to the end of its request
    // head, then closes it: every byte the clients sent.
    std::string readConnections(std::size_t count);

  private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
