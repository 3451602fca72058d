#pragma once
// Finds where one HTTP/1.1 request ends in the bytes of a connection, as they arrive, and holds it
// to size limits on the way: the request line, each header line, all headers together, and the
// body (also when it comes in chunks). It looks at each byte once, so a client that sends a byte
// at a time costs no more than one that sends the request whole.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace courier {

struct RequestLimits {
    std::size_t maxLine = 16 * 1024;    // the request line, or one header line
    std::size_t maxHeader = 64 * 1024;  // request line, headers and trailers together
    std::size_t maxBody = 64 * 1024;    // the body as the handler sees it
    // A chunked body as sent, sizes and extensions included: small chunks cost more than their data.
    std::size_t maxChunked = 256 * 1024;
};

class RequestFraming {
  public:
    enum class Progress { NeedMore, Complete, Refused };

    explicit RequestFraming(RequestLimits limits = {}) : limits_(limits) {}

    // data: the connection's bytes from the start of this request; each call passes the same bytes
    // and any that came since. Once Complete, the request is the first requestSize() bytes; once
    // Refused, refusalStatus() is the HTTP status to answer (400, 413, 414 or 431).
    Progress scan(std::string_view data);
    std::size_t requestSize() const { return pos_; }
    int refusalStatus() const { return refusal_; }

  private:
    enum class Stage { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    // The next whole line from pos_ (without its line end), or false when it has not all come yet.
    bool nextLine(std::string_view data, std::string_view& line);
    bool header(std::string_view line);
    bool chunkSize(std::string_view line);
    Progress refuse(int status);

    RequestLimits limits_;
    Stage stage_ = Stage::RequestLine;
    std::size_t pos_ = 0;          // bytes taken so far
    std::size_t searched_ = 0;     // where the search for the current line's end goes on
    std::size_t headerBytes_ = 0;  // request line, headers and trailers so far
    std::size_t bodyStart_ = 0;    // where a chunked body begins
    std::size_t bodyBytes_ = 0;    // body bytes so far (chunk data only)
    std::uint64_t remaining_ = 0;  // of the body or of the current chunk
    std::uint64_t contentLength_ = 0;
    bool hasContentLength_ = false;
    bool chunked_ = false;
    int refusal_ = 0;
};

}  // namespace courier
