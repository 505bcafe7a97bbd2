#pragma once
// One web GET transfer, made by a WebClient over the web backend in use and moved on by the client's Poll.
// Releasing a request ends its transfer, whether it finished or is still running. Main thread only.
// Usage:
//   std::unique_ptr<WebRequest> request = client.Get(url);
//   while (!request->IsDone()) co_await NextFrame{};   // client.Poll() runs once per frame elsewhere
//   if (request->GetResult() == WebRequestResult::ConnectionError) Report(request->GetError());
//   else Use(request->GetBody());                      // an HTTP error status still carries its body
// A backend derives from this class and fills the protected fields; the request is done once `result_` is
// no longer InProgress, and then `body_` is whole.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

enum class WebRequestResult {
    InProgress,
    Success,
    // No (whole) answer from the server: refused, unresolved, timed out, TLS failure, cut short, unsupported
    // or malformed URL.
    ConnectionError,
    // The server answered with an HTTP error status (400 and up); the body is what it sent.
    ProtocolError,
    // The answer's body could not be taken in whole (bad content encoding, past a WebLimits bound, out of
    // memory); the body is empty, the error says why.
    DataProcessingError,
};

class WebRequest {
  public:
    virtual ~WebRequest();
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

    // Requests made and not yet released, over the whole process and every backend.
    static std::size_t LiveCount();

  protected:
    explicit WebRequest(std::string url);

    std::string url_;
    std::string body_;
    std::string error_;
    long responseCode_ = 0;
    WebRequestResult result_ = WebRequestResult::InProgress;
};

}  // namespace engine
