/*
 * Fetches one URL with GET through emscripten's fetch and turns each outcome into a result and an
 * error text. Start puts the request in a shared queue and hands the browser callbacks that find
 * it again through userData. Progress refreshes the silence clock and checks the size; the answer,
 * an exceeded size or a timeout ends the request. Each of these endings closes the transfer and
 * leaves the queue before recording the result, so a late callback finds no owner and cannot
 * complete it twice.
 */
#include "engine/backend/web/FetchWebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/net/WebLimits.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

namespace {
bool IsWebUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

FetchWebRequest* Owner(emscripten_fetch_t* fetch) {
    return static_cast<FetchWebRequest*>(fetch->userData);
}
}  // namespace

FetchWebRequest::FetchWebRequest(std::shared_ptr<FetchQueue> queue, std::string url,
                                 const WebTimeouts& timeouts, const WebLimits& limits)
    : WebRequest(std::move(url)),
      queue_(std::move(queue)),
      connectLimit_(timeouts.connect),
      idleLimit_(timeouts.idle),
      bodyLimit_(limits.bodyBytes),
      decodedLimit_(limits.decodedBytes) {}

// The queue and the fetch both hold plain pointers to this object, so both must forget it before
// it goes.
FetchWebRequest::~FetchWebRequest() {
    Close();
    Dequeue();
}

void FetchWebRequest::Start() {
    // A refused URL completes at once, without ever being queued or opening a transfer.
    if (!IsWebUrl(url_)) {
        Complete(WebRequestResult::ConnectionError,
                 "Unsupported protocol: only http and https URLs are fetched");
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = this;
    attr.onsuccess = [](emscripten_fetch_t* fetch) { Answered(fetch, true); };
    // Status 0: no answer (refused, unresolved, blocked by the browser's rules); else an HTTP error status.
    attr.onerror = [](emscripten_fetch_t* fetch) { Answered(fetch, fetch->status != 0); };
    attr.onprogress = Heard;
    attr.onreadystatechange = Heard;
    // The clock starts here, so the connect limit covers the time until the browser first reports
    // anything.
    lastHeard_ = Clock::now();
    queued_ = true;
    queue_->push_back(this);
    fetch_ = emscripten_fetch(&attr, url_.c_str());
}

void FetchWebRequest::Heard(emscripten_fetch_t* fetch) {
    FetchWebRequest* request = Owner(fetch);
    if (!request)
        return;
    request->lastHeard_ = Clock::now();
    // State 2 means the response headers have arrived; from then on the idle limit replaces the
    // connect limit.
    if (fetch->readyState >= 2)
        request->answering_ = true;
    // Comes last because it may close the fetch, which must not be touched afterwards.
    request->CheckSize(*fetch);
}

// An announced total of 0 (length unknown) passes the first test, so the second watches the bytes
// received: with a limit of 1000, offset 600 plus 500 new bytes makes 1100 and stops the download.
// Exactly 1000 is allowed.
void FetchWebRequest::CheckSize(const emscripten_fetch_t& fetch) {
    // The browser counts the bytes as they came over the wire, before it undoes a content encoding.
    if (fetch.totalBytes > bodyLimit_)
        TooLarge("as announced", bodyLimit_);
    else if (fetch.dataOffset + fetch.numBytes > bodyLimit_)
        TooLarge("as sent", bodyLimit_);
}

void FetchWebRequest::TooLarge(const char* what, std::size_t limit) {
    Close();
    Dequeue();
    body_.clear();
    Complete(WebRequestResult::DataProcessingError, "The response body is larger than " +
                                                        std::to_string(limit) + " bytes " + what +
                                                        "; the download was stopped");
}

void FetchWebRequest::Answered(emscripten_fetch_t* fetch, bool gotAnswer) {
    FetchWebRequest* request = Owner(fetch);
    if (!request)
        return;
    // The wire size was checked on the way; this bounds the body after decoding, which can be far
    // larger. It is tested before the copy, so an oversized body is never duplicated.
    if (gotAnswer && fetch->numBytes > request->decodedLimit_) {
        request->TooLarge("once decoded", request->decodedLimit_);
        return;
    }
    // Status and body are copied out now, because Close frees the fetch and its data. An HTTP
    // error such as 404 keeps its body too, though it ends as a ProtocolError.
    if (gotAnswer) {
        request->responseCode_ = fetch->status;
        if (fetch->data && fetch->numBytes > 0)
            request->body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    request->Close();
    request->Dequeue();
    if (!gotAnswer) {
        // A page is not told why a fetch failed, and the status text is then emscripten's stand-in ("Not
        // Found"), not the server's: it is left out.
        request->Complete(WebRequestResult::ConnectionError,
                          "The browser could not fetch " + request->url_ +
                              " (unreachable, or another origin that does not allow this page)");
    } else if (request->responseCode_ >= 400) {
        request->Complete(WebRequestResult::ProtocolError,
                          "HTTP status " + std::to_string(request->responseCode_));
    } else {
        request->Complete(WebRequestResult::Success, {});
    }
}

// Measures silence, not total time, so a slow download that keeps sending is never cut. With
// limits of 10 s to connect and 30 s idle, 12 s of silence is too long before the headers but not
// after. False once the request has left the queue.
bool FetchWebRequest::IdleTooLong(Clock::time_point now) const {
    return queued_ && now - lastHeard_ >= (answering_ ? idleLimit_ : connectLimit_);
}

// Picks the limit as IdleTooLong does, so the message names the one that ran out. It removes this
// request from the shared queue, so a caller looping over that queue must not keep using its
// iterators.
void FetchWebRequest::GiveUp() {
    const auto limit = answering_ ? idleLimit_ : connectLimit_;
    Close();
    Dequeue();
    Complete(WebRequestResult::ConnectionError,
             "Timed out: nothing received from the server for " + std::to_string(limit.count()) + " ms");
}

void FetchWebRequest::Close() {
    if (!fetch_)
        return;
    // Closing a transfer in flight aborts it and may call its error handler at once: it must find nobody.
    fetch_->userData = nullptr;
    emscripten_fetch_close(fetch_);
    // Makes a second Close, such as the destructor's after an answer, do nothing.
    fetch_ = nullptr;
}

void FetchWebRequest::Dequeue() {
    if (!queued_)
        return;
    queue_->erase(std::remove(queue_->begin(), queue_->end(), this), queue_->end());
    queued_ = false;
}

// Only records the outcome; an empty error goes with Success.
void FetchWebRequest::Complete(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
}

}  // namespace engine
