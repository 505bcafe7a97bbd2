#pragma once
// One HTTP(S) GET transfer over libcurl, made and driven by a CurlWebTransport. The request owns its libcurl
// handle and releases it exactly once, in its destructor, whether the transfer finished or is still running
// (a running transfer is taken off its transport's queue and its connection closed). Main thread only.
// Defaults: http and https only (also across redirects), redirects followed up to 32, any content encoding
// libcurl can decode is accepted, certificates verified, the client's time-outs for connecting and for a
// silent server (see WebTimeouts), no limit on the whole transfer.
// A body that comes without a length (or outgrows it) is taken in as blocks once past its first few MB, so
// no frame copies what came before; when the transfer ends, the blocks are put into one string a few MB per
// Poll, and only then is the request done.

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

class MultiHandle;
struct WebTimeouts;

class CurlWebRequest final : public WebRequest {
  public:
    ~CurlWebRequest() override;

  private:
    friend class CurlWebTransport;
    using Clock = std::chrono::steady_clock;

    CurlWebRequest(std::shared_ptr<MultiHandle> multi, std::string url, const WebTimeouts& timeouts);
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
    // The transfer is over: done now, or once its blocks are put together (Assemble).
    void Complete(WebRequestResult result, std::string error);
    // Puts up to `budget` bytes of the blocks into the body; done when the last is in. Returns the bytes put.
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
    // Set when a connection is made (each redirect makes its own) and whenever bytes arrive.
    bool connected_ = false;
    Clock::time_point lastHeard_{};
};

}  // namespace engine
