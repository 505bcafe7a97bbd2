#pragma once
// One HTTP(S) GET transfer, made and driven by a WebClient. The request owns its libcurl handle and releases
// it exactly once, in its destructor, whether the transfer finished or is still running (a running transfer
// is taken off its client's queue and its connection closed). Main thread only. Defaults: http and https only
// (also across redirects), redirects followed up to 32, any content encoding libcurl can decode is accepted,
// certificates verified, the client's time-outs for connecting and for a silent server (see WebTimeouts), no
// limit on the whole transfer. Usage:
//   std::unique_ptr<WebRequest> request = client.Get(url);
//   while (!request->IsDone()) co_await NextFrame{};   // client.Poll() runs once per frame elsewhere
//   if (request->GetResult() == WebRequestResult::ConnectionError) Report(request->GetError());
//   else Use(request->GetBody());                      // an HTTP error status still carries its body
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

namespace engine {

class MultiHandle;
struct WebTimeouts;

enum class WebRequestResult {
    InProgress,
    Success,
    // No (whole) answer from the server: refused, unresolved, timed out, TLS failure, cut short, unsupported
    // or malformed URL.
    ConnectionError,
    // The server answered with an HTTP error status (400 and up); the body is what it sent.
    ProtocolError,
    // The answer arrived but its body could not be taken in (bad content encoding, out of memory); the body
    // holds what was received.
    DataProcessingError,
};

class WebRequest {
  public:
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& GetUrl() const { return url_; }
    bool IsDone() const { return result_ != WebRequestResult::InProgress; }
    WebRequestResult GetResult() const { return result_; }
    // The HTTP status of the last response; 0 while running or when none came.
    long GetResponseCode() const { return responseCode_; }
    // Why the request failed; empty while running and on success.
    const std::string& GetError() const { return error_; }
    // The response body as received, byte for byte; whole only once the request is done.
    const std::string& GetBody() const { return body_; }
    // Moves the body out (the request's is empty afterwards), to hand a large one on without copying it.
    std::string TakeBody() { return std::move(body_); }
    std::span<const std::uint8_t> GetBodyBytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    // Requests made and not yet released, over the whole process.
    static std::size_t LiveCount();

  private:
    friend class WebClient;
    using Clock = std::chrono::steady_clock;

    WebRequest(std::shared_ptr<MultiHandle> multi, std::string url, const WebTimeouts& timeouts);
    // Called by the client once the request is on the transfer queue.
    void Queued();
    // Called by the client when libcurl reports the transfer done; takes it off the queue.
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
    std::string url_;
    std::string body_;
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
    std::string error_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    long responseCode_ = 0;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::chrono::milliseconds idleLimit_;
    // Set when a connection is made (each redirect makes its own) and whenever bytes arrive.
    bool connected_ = false;
    Clock::time_point lastHeard_{};
};

}  // namespace engine
