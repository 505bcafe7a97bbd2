#include "engine/backend/curl/CurlWebRequest.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/backend/curl/MultiHandle.h"
#include "engine/core/Error.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

namespace {
constexpr long kMaxRedirects = 32;
// A body grows in one string up to this (or to the room its announced length gave it), which costs at most a
// copy of half of it in one frame; past that it goes into blocks, which never move once written.
constexpr std::size_t kHeadBytes = 4u << 20;
constexpr std::size_t kBlockBytes = 2u << 20;

WebRequestResult Classify(CURLcode code, long status) {
    switch (code) {
        case CURLE_OK:
            return status >= 400 ? WebRequestResult::ProtocolError : WebRequestResult::Success;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
            return WebRequestResult::DataProcessingError;
        default:
            return WebRequestResult::ConnectionError;
    }
}
}  // namespace

CurlWebRequest::CurlWebRequest(std::shared_ptr<MultiHandle> multi, std::string url,
                               const WebTimeouts& timeouts)
    : WebRequest(std::move(url)), multi_(std::move(multi)), idleLimit_(timeouts.idle) {
    easy_ = curl_easy_init();
    if (!easy_)
        throw IoError("libcurl could not make a web request");
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlWebRequest::Receive);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Never file://, ftp:// or the like: a URL from outside must not reach local files or other services.
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    // Signals are the process's business; the threaded resolver does not need them for its time-outs.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A lookup that is given up (time-out, release) leaves its resolver thread to finish on its own; by
    // default libcurl joins it, which blocks the frame until the system resolver answers.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    // libcurl's low-speed limit counts in whole seconds over a moving average, too coarse to notice a
    // silent server on time; the client watches for that itself (IdleTooLong).
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &CurlWebRequest::Connected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlWebRequest::ReceiveHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
}

CurlWebRequest::~CurlWebRequest() {
    Dequeue();
    if (assembling_)
        multi_->Assembled(this);
    curl_easy_cleanup(easy_);
}

void CurlWebRequest::Queued() {
    queued_ = true;
    multi_->Queued(this);
}

void CurlWebRequest::Dequeue() {
    if (!queued_)
        return;
    curl_multi_remove_handle(multi_->Get(), easy_);
    multi_->Dequeued(this);
    queued_ = false;
}

std::size_t CurlWebRequest::Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlWebRequest*>(self);
    const std::size_t bytes = size * count;
    if (!request->sized_) {
        // Room for the whole body at once when the server says how long it is, so a large one is not copied
        // over and over as it grows. Only a hint: a length too large to reserve is ignored.
        request->sized_ = true;
        curl_off_t length = -1;
        curl_easy_getinfo(request->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) {
            try {
                request->body_.reserve(static_cast<std::size_t>(length));
            } catch (const std::exception&) {
            }
        }
    }
    try {
        std::string& body = request->body_;
        if (request->blocks_.empty() && body.size() + bytes <= std::max(body.capacity(), kHeadBytes))
            body.append(data, bytes);
        else
            request->Spill(data, bytes);
    } catch (const std::bad_alloc&) {
        // Taking fewer bytes than offered ends the transfer with a write error.
        return 0;
    }
    request->lastHeard_ = Clock::now();
    return bytes;
}

void CurlWebRequest::Spill(const char* data, std::size_t bytes) {
    while (bytes > 0) {
        if (blocks_.empty() || blocks_.back().IsFull())
            blocks_.emplace_back(kBlockBytes);
        const std::size_t n = blocks_.back().Append(data, bytes);
        blockBytes_ += n;
        data += n;
        bytes -= n;
    }
}

std::size_t CurlWebRequest::ReceiveHeader(char*, std::size_t size, std::size_t count, void* self) {
    static_cast<CurlWebRequest*>(self)->lastHeard_ = Clock::now();
    return size * count;
}

int CurlWebRequest::Connected(void* self, char*, char*, int, int) {
    auto* request = static_cast<CurlWebRequest*>(self);
    request->connected_ = true;
    request->lastHeard_ = Clock::now();
    return CURL_PREREQFUNC_OK;
}

bool CurlWebRequest::IdleTooLong(Clock::time_point now) const {
    return queued_ && connected_ && now - lastHeard_ >= idleLimit_;
}

void CurlWebRequest::GiveUp() {
    Dequeue();
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    Complete(WebRequestResult::ConnectionError,
             "Timed out: nothing received from the server for " + std::to_string(idleLimit_.count()) + " ms");
}

void CurlWebRequest::Finish(CURLcode code) {
    Dequeue();
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    const WebRequestResult result = Classify(code, responseCode_);
    std::string error;
    switch (result) {
        case WebRequestResult::Success:
        case WebRequestResult::InProgress:
            break;
        case WebRequestResult::ProtocolError:
            error = "HTTP status " + std::to_string(responseCode_);
            break;
        default:
            // The buffer holds the detailed message ("Failed to connect to ... port 80: Connection refused").
            error = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
            break;
    }
    Complete(result, std::move(error));
}

void CurlWebRequest::Complete(WebRequestResult result, std::string error) {
    if (blocks_.empty()) {
        result_ = result;
        error_ = std::move(error);
        return;
    }
    const std::size_t total = body_.size() + blockBytes_;
    try {
        // Only address space: the pages come as the blocks are copied in, a few MB per Poll.
        assembled_.reserve(total);
    } catch (const std::exception&) {
        blocks_.clear();
        blockBytes_ = 0;
        result_ =
            result == WebRequestResult::ConnectionError ? result : WebRequestResult::DataProcessingError;
        error_ = "Out of memory: a body of " + std::to_string(total) + " bytes could not be held";
        return;
    }
    head_ = std::move(body_);
    body_.clear();
    headTaken_ = 0;
    frontTaken_ = 0;
    pendingResult_ = result;
    pendingError_ = std::move(error);
    pendingCode_ = responseCode_;
    responseCode_ = 0;
    assembling_ = true;
    multi_->Assembling(this);
}

std::size_t CurlWebRequest::Assemble(std::size_t budget) {
    std::size_t put = std::min(budget, head_.size() - headTaken_);
    assembled_.append(head_, headTaken_, put);
    headTaken_ += put;
    if (headTaken_ == head_.size()) {
        head_ = std::string();
        headTaken_ = 0;
    }
    while (put < budget && !blocks_.empty()) {
        const BodyBlock& front = blocks_.front();
        const std::size_t n = std::min(budget - put, front.Size() - frontTaken_);
        assembled_.append(front.Data() + frontTaken_, n);
        frontTaken_ += n;
        put += n;
        if (frontTaken_ == front.Size()) {
            // Each block goes back as soon as it is in, so the body is held about once, not twice.
            blocks_.pop_front();
            frontTaken_ = 0;
        }
    }
    if (headTaken_ == head_.size() && blocks_.empty()) {
        body_ = std::move(assembled_);
        assembled_ = std::string();
        blockBytes_ = 0;
        assembling_ = false;
        multi_->Assembled(this);
        error_ = std::move(pendingError_);
        responseCode_ = pendingCode_;
        result_ = pendingResult_;
    }
    return put;
}

}  // namespace engine
