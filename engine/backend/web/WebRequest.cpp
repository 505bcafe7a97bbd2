// The browser's WebRequest (engine/net/WebRequest.h): one fetch of the browser's (emscripten_fetch, over
// XMLHttpRequest), held in the handle field. The browser follows redirects and decodes content encodings
// itself, and answers only what its rules allow: a page served cross-origin isolated reaches another origin
// only where that server allows it (CORS), else the request ends as a connection error. The body arrives
// whole, so nothing is put together afterwards. Bodies of HTTP error statuses are kept, as on the desktop.
#include "engine/net/WebRequest.h"

#include <emscripten/fetch.h>

#include <atomic>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/net/MultiHandle.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

namespace {
std::atomic<std::size_t> liveRequests{0};

// What Finish is told: the browser's answer came (its status says which), or none did.
constexpr CURLcode kAnswered = 0;
constexpr CURLcode kNoAnswer = 1;

emscripten_fetch_t* Transfer(CURL* handle) {
    return static_cast<emscripten_fetch_t*>(handle);
}

bool IsWebUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}
}  // namespace

WebRequest::WebRequest(std::shared_ptr<MultiHandle> multi, std::string url, const WebTimeouts& timeouts)
    : multi_(std::move(multi)), url_(std::move(url)), idleLimit_(timeouts.idle) {
    ++liveRequests;
}

WebRequest::~WebRequest() {
    if (easy_) {
        // Closing a transfer in flight aborts it and calls its error handler at once: it must find nobody.
        Transfer(easy_)->userData = nullptr;
        emscripten_fetch_close(Transfer(easy_));
    }
    Dequeue();
    --liveRequests;
}

std::size_t WebRequest::LiveCount() {
    return liveRequests.load();
}

void WebRequest::Queued() {
    if (!IsWebUrl(url_)) {
        Complete(WebRequestResult::ConnectionError, "Unsupported protocol: only http and https URLs are fetched");
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = this;
    // The transfer has ended: its status and body taken over, the browser's copy released.
    static const auto answered = [](emscripten_fetch_t* fetch, CURLcode code) {
        auto* request = static_cast<WebRequest*>(fetch->userData);
        if (!request)
            return;
        request->responseCode_ = code == kAnswered ? fetch->status : 0;
        if (code == kAnswered && fetch->data && fetch->numBytes > 0)
            request->body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        std::strncpy(request->errorBuffer_, fetch->statusText, sizeof request->errorBuffer_ - 1);
        fetch->userData = nullptr;
        request->easy_ = nullptr;
        emscripten_fetch_close(fetch);
        request->Finish(code);
    };
    // The browser calls these between frames, on the page's thread.
    attr.onsuccess = [](emscripten_fetch_t* fetch) { answered(fetch, kAnswered); };
    // Status 0: no answer (refused, unresolved, blocked by the browser's rules); else an HTTP error.
    attr.onerror = [](emscripten_fetch_t* fetch) { answered(fetch, fetch->status == 0 ? kNoAnswer : kAnswered); };
    attr.onprogress = [](emscripten_fetch_t* fetch) {
        if (auto* request = static_cast<WebRequest*>(fetch->userData))
            Connected(request, nullptr, nullptr, 0, 0);
    };
    attr.onreadystatechange = [](emscripten_fetch_t* fetch) {
        if (auto* request = static_cast<WebRequest*>(fetch->userData); request && fetch->readyState >= 2)
            Connected(request, nullptr, nullptr, 0, 0);
    };
    lastHeard_ = Clock::now();
    queued_ = true;
    multi_->Queued(this);
    easy_ = emscripten_fetch(&attr, url_.c_str());
}

void WebRequest::Dequeue() {
    if (!queued_)
        return;
    multi_->Dequeued(this);
    queued_ = false;
}

int WebRequest::Connected(void* self, char*, char*, int, int) {
    auto* request = static_cast<WebRequest*>(self);
    request->connected_ = true;
    request->lastHeard_ = Clock::now();
    return 0;
}

bool WebRequest::IdleTooLong(Clock::time_point now) const {
    // The browser shows no connecting phase of its own: until the answer begins, silence is timed the same.
    return queued_ && now - lastHeard_ >= idleLimit_;
}

void WebRequest::GiveUp() {
    if (easy_) {
        Transfer(easy_)->userData = nullptr;
        emscripten_fetch_close(Transfer(easy_));
        easy_ = nullptr;
    }
    Dequeue();
    Complete(WebRequestResult::ConnectionError,
             "Timed out: nothing received from the server for " + std::to_string(idleLimit_.count()) + " ms");
}

void WebRequest::Finish(CURLcode code) {
    Dequeue();
    if (code != kAnswered) {
        Complete(WebRequestResult::ConnectionError,
                 "The browser could not fetch " + url_ +
                     (errorBuffer_[0] ? std::string(": ") + errorBuffer_ : std::string()) +
                     " (unreachable, or another origin that does not allow this page)");
    } else if (responseCode_ >= 400) {
        Complete(WebRequestResult::ProtocolError, "HTTP status " + std::to_string(responseCode_));
    } else {
        Complete(WebRequestResult::Success, {});
    }
}

void WebRequest::Complete(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
}

}  // namespace engine
