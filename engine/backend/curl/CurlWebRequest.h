#pragma once
// One HTTP(S) GET transfer over libcurl, made and driven by a CurlWebTransport. The request owns its libcurl
// handle and releases it exactly once, in its destructor, whether the transfer finished or is still running
// (a running transfer is taken off its transport's queue and its connection closed). Main thread only.
// Defaults: http and https only (also across redirects), redirects followed up to 32, any content encoding
// gzip and deflate are accepted, certificates verified, the client's time-outs for connecting, for a silent
// server and for the whole transfer (see WebTimeouts), and its bounds on the body as sent and as decoded (see
// WebLimits).
// A body that comes without a length (or outgrows it) is taken in as blocks once past its first few MB, so
// no frame copies what came before; when the transfer ends, the blocks are put into one string a few MB per
// Poll, and only then is the request done. A gzip or deflate body comes in as sent and is inflated in that
// same step, a few MB of output per Poll, so a small body that inflates to gigabytes holds up no frame.

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "engine/backend/curl/BodyBlock.h"
#include "engine/net/WebRequest.h"

namespace engine {

class BodyInflater;
class MultiHandle;
struct WebTimeouts;
struct WebLimits;

class CurlWebRequest final : public WebRequest {
  public:
    ~CurlWebRequest() override;

  private:
    friend class CurlWebTransport;
    using Clock = std::chrono::steady_clock;

    CurlWebRequest(std::shared_ptr<MultiHandle> multi, std::string url, const WebTimeouts& timeouts,
                   const WebLimits& limits);
    // Called by the transport once the request is on the transfer queue.
    void Queued();
    // Called by the transport when libcurl reports the transfer done; takes it off the queue.
    void Finish(CURLcode code);
    // Connected, and nothing came from the server for longer than the idle time-out, up to `now`.
    bool IdleTooLong(Clock::time_point now) const;
    // Ends a transfer that IdleTooLong found silent: off the queue (its connection closed), a connection
    // error.
    void GiveUp();
    void Dequeue();
    // Stops putting the body together: a data-processing error with `error`, and no body.
    void Fail(std::string error);
    // The transfer is over: done now, or once its blocks are put together (Assemble).
    void Complete(WebRequestResult result, std::string error);
    // Puts about `budget` bytes of the blocks into the body (inflated, when encoded); done when the last is
    // in. Returns what it cost, which may pass the budget by one piece of input.
    std::size_t Assemble(std::size_t budget);
    void Spill(const char* data, std::size_t bytes);
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self);
    static int Connected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

    std::shared_ptr<MultiHandle> multi_;
    CURL* easy_ = nullptr;
    bool queued_ = false;
    bool sized_ = false;  // the body's room was set by the length the server announced
    // What came after the body's first part, in order.
    std::deque<BodyBlock> blocks_;
    std::size_t blockBytes_ = 0;
    // While assembling: the first part, moved here from body_, and how much of it and of blocks_.front() is
    // already in assembled_.
    std::string head_;
    std::size_t headTaken_ = 0;
    std::size_t frontTaken_ = 0;
    std::string assembled_;
    bool assembling_ = false;
    WebRequestResult pendingResult_ = WebRequestResult::InProgress;
    std::string pendingError_;
    long pendingCode_ = 0;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::chrono::milliseconds idleLimit_;
    std::size_t bodyLimit_;
    std::size_t decodedLimit_;
    // Set when the body went past a bound; the transfer then ends with this as its error.
    std::string limitError_;
    // Set from the last response's Content-Encoding: the body is inflated while it is put together.
    bool encoded_ = false;
    std::unique_ptr<BodyInflater> inflater_;
    // Set when a connection is made (each redirect makes its own) and whenever bytes arrive.
    bool connected_ = false;
    Clock::time_point lastHeard_{};
};

}  // namespace engine
