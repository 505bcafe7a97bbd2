#include "engine/net/WebRequest.h"

#include <atomic>
#include <exception>
#include <new>

#include "engine/core/Error.h"
#include "engine/net/MultiHandle.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

namespace {
std::atomic<std::size_t> liveRequests{0};

constexpr long kMaxRedirects = 32;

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

WebRequest::WebRequest(std::shared_ptr<MultiHandle> multi, std::string url, const WebTimeouts& timeouts)
    : multi_(std::move(multi)), url_(std::move(url)), idleLimit_(timeouts.idle) {
    easy_ = curl_easy_init();
    if (!easy_)
        throw IoError("libcurl could not make a web request");
    ++liveRequests;
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebRequest::Receive);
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
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &WebRequest::Connected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &WebRequest::ReceiveHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
}

WebRequest::~WebRequest() {
    Dequeue();
    curl_easy_cleanup(easy_);
    --liveRequests;
}

void WebRequest::Queued() {
    queued_ = true;
    multi_->Queued(this);
}

void WebRequest::Dequeue() {
    if (!queued_)
        return;
    curl_multi_remove_handle(multi_->Get(), easy_);
    multi_->Dequeued(this);
    queued_ = false;
}

std::size_t WebRequest::LiveCount() {
    return liveRequests.load();
}

std::size_t WebRequest::Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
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
        request->body_.append(data, bytes);
    } catch (const std::bad_alloc&) {
        // Taking fewer bytes than offered ends the transfer with a write error.
        return 0;
    }
    request->lastHeard_ = Clock::now();
    return bytes;
}

std::size_t WebRequest::ReceiveHeader(char*, std::size_t size, std::size_t count, void* self) {
    static_cast<WebRequest*>(self)->lastHeard_ = Clock::now();
    return size * count;
}

int WebRequest::Connected(void* self, char*, char*, int, int) {
    auto* request = static_cast<WebRequest*>(self);
    request->connected_ = true;
    request->lastHeard_ = Clock::now();
    return CURL_PREREQFUNC_OK;
}

bool WebRequest::IdleTooLong(Clock::time_point now) const {
    return queued_ && connected_ && now - lastHeard_ >= idleLimit_;
}

void WebRequest::GiveUp() {
    Dequeue();
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    result_ = WebRequestResult::ConnectionError;
    error_ = "Timed out: nothing received from the server for " + std::to_string(idleLimit_.count()) + " ms";
}

void WebRequest::Finish(CURLcode code) {
    Dequeue();
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    result_ = Classify(code, responseCode_);
    switch (result_) {
        case WebRequestResult::Success:
        case WebRequestResult::InProgress:
            break;
        case WebRequestResult::ProtocolError:
            error_ = "HTTP status " + std::to_string(responseCode_);
            break;
        default:
            // The buffer holds the detailed message ("Failed to connect to ... port 80: Connection refused").
            error_ = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
            break;
    }
}

}  // namespace engine
