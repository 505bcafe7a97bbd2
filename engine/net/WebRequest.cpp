#include "engine/net/WebRequest.h"

#include <atomic>
#include <new>

#include "engine/core/Error.h"
#include "engine/net/MultiHandle.h"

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

WebRequest::WebRequest(std::shared_ptr<MultiHandle> multi, std::string url)
    : multi_(std::move(multi)), url_(std::move(url)) {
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
}

WebRequest::~WebRequest() {
    if (queued_)
        curl_multi_remove_handle(multi_->Get(), easy_);
    curl_easy_cleanup(easy_);
    --liveRequests;
}

std::size_t WebRequest::LiveCount() {
    return liveRequests.load();
}

std::size_t WebRequest::Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * count;
    try {
        request->body_.append(data, bytes);
    } catch (const std::bad_alloc&) {
        // Taking fewer bytes than offered ends the transfer with a write error.
        return 0;
    }
    return bytes;
}

void WebRequest::Finish(CURLcode code) {
    curl_multi_remove_handle(multi_->Get(), easy_);
    queued_ = false;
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
