#pragma once
// One GET transfer made by the browser's fetch (emscripten_fetch, over XMLHttpRequest) for a
// FetchWebTransport. The browser moves it on between frames and calls back on the page's thread; the
// transport's Poll only ends the ones that stayed silent too long. The browser follows redirects and decodes
// content encodings itself, and answers only what its rules allow: a page served cross-origin isolated
// reaches another origin only where that server allows it (CORS), else the request ends as a connection
// error. The body arrives whole. Bodies of HTTP error statuses are kept, as with libcurl. A body past the
// limits (an announced length, the bytes received so far, or the whole once the browser has decoded it) ends
// the transfer as a data-processing error with no body. Main thread only.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

struct emscripten_fetch_t;

namespace engine {

struct WebLimits;
struct WebTimeouts;
class FetchWebRequest;

// The requests a transport has in flight; shared with them, so a request may outlive its transport.
using FetchQueue = std::vector<FetchWebRequest*>;

class FetchWebRequest final : public WebRequest {
  public:
    ~FetchWebRequest() override;

  private:
    friend class FetchWebTransport;
    using Clock = std::chrono::steady_clock;

    FetchWebRequest(std::shared_ptr<FetchQueue> queue, std::string url, const WebTimeouts& timeouts,
                    const WebLimits& limits);
    // Starts the browser's transfer (or ends the request at once for a URL it must not fetch).
    void Start();
    // Silent longer than the time-out of its phase (waiting for the answer to begin, or for more of it).
    bool IdleTooLong(Clock::time_point now) const;
    // Ends a silent transfer: aborted, a connection error.
    void GiveUp();

    static void Answered(emscripten_fetch_t* fetch, bool gotAnswer);
    static void Heard(emscripten_fetch_t* fetch);
    // Ends the transfer when what it announced or brought so far is past the limits.
    void CheckSize(const emscripten_fetch_t& fetch);
    void TooLarge(const char* what, std::size_t limit);
    void Close();
    void Dequeue();
    void Complete(WebRequestResult result, std::string error);

    std::shared_ptr<FetchQueue> queue_;
    emscripten_fetch_t* fetch_ = nullptr;
    bool queued_ = false;
    bool answering_ = false;  // the response's headers came
    std::chrono::milliseconds connectLimit_;
    std::chrono::milliseconds idleLimit_;
    std::size_t bodyLimit_;
    std::size_t decodedLimit_;
    Clock::time_point lastHeard_{};
};

}  // namespace engine
