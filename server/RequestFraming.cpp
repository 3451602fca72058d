/*
 * A resumable state machine over one request's bytes. Each scan call gets the grown buffer and
 * goes on from pos_ in the current stage. The head is read line by line through nextLine, and
 * header records Content-Length and Transfer-Encoding, which pick the body stage. A chunked body
 * alternates size lines, chunk data and the empty line after each chunk until a zero size leads to
 * trailers. A refusal is always reported through refuse, and header or chunkSize can set 413
 * before it.
 */
#include "server/RequestFraming.h"

#include <algorithm>

#include "server/QueryText.h"

namespace courier {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

RequestFraming::Progress RequestFraming::refuse(int status) {
    refusal_ = status;
    return Progress::Refused;
}

bool RequestFraming::nextLine(std::string_view data, std::string_view& line) {
    // The search resumes at searched_, so bytes already known to hold no newline are not searched
    // again when more arrive.
    const std::size_t end = data.find('\n', std::max(searched_, pos_));
    if (end == std::string_view::npos) {
        searched_ = data.size();
        return false;
    }
    line = data.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    searched_ = pos_;
    return true;
}

// Only what decides where the request ends is read here; the HTTP layer reads the rest.
bool RequestFraming::header(std::string_view line) {
    const std::size_t colon = line.find(':');
    // A line with no colon is passed over, not refused.
    if (colon == std::string_view::npos) return true;
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (sameWord(name, "Transfer-Encoding")) {
        // The HTTP layer decodes chunks only when the value is exactly this word.
        chunked_ = sameWord(value, "chunked");
    } else if (sameWord(name, "Content-Length")) {
        std::uint64_t length = 0;
        if (value.empty()) return false;
        for (char c : value) {
            if (c < '0' || c > '9') return false;
            length = length * 10 + static_cast<std::uint64_t>(c - '0');
            // Checked after each digit, so length never exceeds maxBody before the next multiply
            // and cannot overflow.
            if (length > limits_.maxBody) {
                refusal_ = 413;
                return false;
            }
        }
        // Repeated Content-Length headers are accepted only when they agree.
        if (hasContentLength_ && length != contentLength_) return false;
        hasContentLength_ = true;
        contentLength_ = length;
    }
    return true;
}

bool RequestFraming::chunkSize(std::string_view line) {
    std::uint64_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size(); ++digits) {
        const int v = hexValue(line[digits]);
        if (v < 0) break;
        size = size * 16 + static_cast<std::uint64_t>(v);
        // Bounded by what remains of maxBody after earlier chunks. With 64 KiB allowed and 60 KiB
        // taken, 4096 bytes remain, so size "1001" (4097) is refused 413.
        if (size > limits_.maxBody - bodyBytes_) {
            refusal_ = 413;
            return false;
        }
    }
    const std::string_view rest = trim(line.substr(digits));
    // One or more hex digits, then optional blanks or a ";" extension: "1a;name=v" gives 26, while
    // "1a x" is refused.
    if (digits == 0 || (!rest.empty() && rest.front() != ';')) return false;
    remaining_ = size;
    return true;
}

RequestFraming::Progress RequestFraming::scan(std::string_view data) {
    while (true) {
        std::string_view line;
        switch (stage_) {
            case Stage::RequestLine:
            case Stage::Headers:
            case Stage::Trailers: {
                const std::size_t start = pos_;
                const bool whole = nextLine(data, line);
                // A partial line counts too, so an endless line is refused once it passes maxLine,
                // without waiting for its end.
                const std::size_t length = (whole ? pos_ : data.size()) - start;
                if (length > limits_.maxLine) return refuse(stage_ == Stage::RequestLine ? 414 : 431);
                if (headerBytes_ + length > limits_.maxHeader) return refuse(431);
                if (!whole) return Progress::NeedMore;
                headerBytes_ += length;
                if (stage_ == Stage::RequestLine) {
                    stage_ = Stage::Headers;
                } else if (!line.empty()) {
                    // Header lines are interpreted only in Headers; trailer lines are counted
                    // against the limits but not read.
                    if (stage_ == Stage::Headers && !header(line)) return refuse(refusal_ ? refusal_ : 400);
                } else if (stage_ == Stage::Trailers) {
                    stage_ = Stage::Done;
                } else if (chunked_) {
                    // maxChunked counts from here, size lines and line ends included.
                    bodyStart_ = pos_;
                    stage_ = Stage::ChunkSize;
                } else {
                    remaining_ = contentLength_;
                    stage_ = remaining_ > 0 ? Stage::Body : Stage::Done;
                }
                break;
            }
            case Stage::ChunkSize:
            case Stage::ChunkEnd: {
                const bool whole = nextLine(data, line);
                const std::size_t sent = (whole ? pos_ : data.size()) - bodyStart_;
                if (sent > limits_.maxChunked) return refuse(413);
                if (!whole) return Progress::NeedMore;
                if (stage_ == Stage::ChunkEnd) {
                    if (!line.empty()) return refuse(400);
                    stage_ = Stage::ChunkSize;
                } else {
                    if (!chunkSize(line)) return refuse(refusal_ ? refusal_ : 400);
                    stage_ = remaining_ > 0 ? Stage::ChunkData : Stage::Trailers;
                }
                break;
            }
            case Stage::Body:
            case Stage::ChunkData: {
                // Takes only what has arrived: with Content-Length 10 and 4 body bytes present,
                // pos_ moves 4 and remaining_ stays 6 for the next call.
                const std::uint64_t take = std::min<std::uint64_t>(remaining_, data.size() - pos_);
                pos_ += take;
                remaining_ -= take;
                if (stage_ == Stage::ChunkData) bodyBytes_ += take;
                if (remaining_ > 0) return Progress::NeedMore;
                stage_ = stage_ == Stage::Body ? Stage::Done : Stage::ChunkEnd;
                break;
            }
            case Stage::Done:
                return Progress::Complete;
        }
    }
}

}  // namespace courier
