#include "engine/backend/curl/CurlWebRequest.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/backend/curl/BodyInflater.h"
#include "engine/backend/curl/MultiHandle.h"
#include "engine/core/Error.h"
#include "engine/net/WebLimits.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

namespace {
constexpr long kMaxRedirects = 32;
// A body grows in one string up to this (or to the room its announced length gave it), which costs at most a
// copy of half of it in one frame; past that it goes into blocks, which never move once written.
constexpr std::size_t kHeadBytes = 4u << 20;
constexpr std::size_t kBlockBytes = 2u << 20;
// A byte inflated (and its fresh page) costs about as much as this many bytes copied.
constexpr std::size_t kInflateCost = 4;

WebRequestResult Classify(CURLcode code, long status) {
    switch (code) {
        case CURLE_OK:
            return status >= 400 ? WebRequestResult::ProtocolError : WebRequestResult::Success;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_FILESIZE_EXCEEDED:
            return WebRequestResult::DataProcessingError;
        default:
            return WebRequestResult::ConnectionError;
    }
}

std::string TooLarge(const char* what, std::size_t limit) {
    return "The response body is larger than " + std::to_string(limit) + " bytes " + what +
           "; the download was stopped";
}
// The value of header `name` (lower case) on `line`, trimmed and lower-cased; none for another header.
std::optional<std::string> HeaderValue(std::string_view line, std::string_view name) {
    const std::size_t colon = line.find(':');
    if (colon != name.size())
        return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i])
            return std::nullopt;
    }
    std::string value;
    for (const char c : line.substr(colon + 1)) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            value += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return value;
}
}  // namespace

CurlWebRequest::CurlWebRequest(std::shared_ptr<MultiHandle> multi, std::string url,
                               const WebTimeouts& timeouts, const WebLimits& limits)
    : WebRequest(std::move(url)),
      multi_(std::move(multi)),
      idleLimit_(timeouts.idle),
      bodyLimit_(limits.bodyBytes),
      decodedLimit_(limits.decodedBytes) {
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
    // libcurl would inflate inside the transfer, in whatever amounts the network hands it (a frame could
    // spend seconds there); the body is taken as sent and inflated in slices once it is in (Assemble).
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Signals are the process's business; the threaded resolver does not need them for its time-outs.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A lookup that is given up (time-out, release) leaves its resolver thread to finish on its own; by
    // default libcurl joins it, which blocks the frame until the system resolver answers.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    // An announced length past the bound is refused before the body is read; the bytes that come are
    // counted as well (Receive), since a length need not be announced or true.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bodyLimit_));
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
    const std::size_t total = request->body_.size() + request->blockBytes_ + bytes;
    if (total > request->bodyLimit_ || (!request->encoded_ && total > request->decodedLimit_)) {
        // Taking fewer bytes than offered ends the transfer (a write error).
        // Not encoded, the body is as large once decoded as sent: the lower bound is the one passed.
        const bool decodedFirst = !request->encoded_ && request->decodedLimit_ <= request->bodyLimit_;
        request->limitError_ = decodedFirst ? TooLarge("once decoded", request->decodedLimit_)
                                            : TooLarge("as sent", request->bodyLimit_);
        return 0;
    }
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

std::size_t CurlWebRequest::ReceiveHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlWebRequest*>(self);
    request->lastHeard_ = Clock::now();
    const std::string_view line(data, size * count);
    // Each response (a redirect has its own) starts with its status line.
    if (line.starts_with("HTTP/"))
        request->encoded_ = false;
    if (const auto value = HeaderValue(line, "content-encoding")) {
        // Only gzip and deflate are asked for; anything else is taken as sent.
        request->encoded_ = *value == "gzip" || *value == "x-gzip" || *value == "deflate";
    }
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
    if (code == CURLE_FILESIZE_EXCEEDED)
        error = TooLarge("as announced", bodyLimit_);
    else if (!limitError_.empty())
        error = limitError_;
    Complete(result, std::move(error));
}

void CurlWebRequest::Complete(WebRequestResult result, std::string error) {
    const bool failed =
        result == WebRequestResult::DataProcessingError || result == WebRequestResult::ConnectionError;
    if (result == WebRequestResult::DataProcessingError || (failed && encoded_)) {
        // Part of a body is not the body: nothing of it is kept or handed on.
        blocks_.clear();
        blockBytes_ = 0;
        body_ = std::string();
    }
    // An empty body is empty however it is said to be encoded.
    const bool inflate = encoded_ && !failed && !(body_.empty() && blocks_.empty());
    if (blocks_.empty() && !inflate) {
        result_ = result;
        error_ = std::move(error);
        return;
    }
    // Inflating may make one byte past the bound, to tell it was passed.
    const std::size_t total = inflate ? decodedLimit_ + 1 : body_.size() + blockBytes_;
    try {
        // Only address space: the pages come as the blocks are copied in, a few MB per Poll.
        assembled_.reserve(total);
        if (inflate)
            inflater_ = std::make_unique<BodyInflater>();
    } catch (const std::exception&) {
        blocks_.clear();
        blockBytes_ = 0;
        body_ = std::string();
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

void CurlWebRequest::Fail(std::string error) {
    head_ = std::string();
    blocks_.clear();
    blockBytes_ = 0;
    // Giving back a hundred MB of pages can take a frame's time and more; a thread of its own does it.
    if (assembled_.capacity() > (16u << 20))
        std::thread([discarded = std::move(assembled_)] {}).detach();
    assembled_ = std::string();
    inflater_.reset();
    assembling_ = false;
    multi_->Assembled(this);
    responseCode_ = pendingCode_;
    error_ = std::move(error);
    result_ = WebRequestResult::DataProcessingError;
}

std::size_t CurlWebRequest::Assemble(std::size_t budget) {
    // Each piece of input is copied, or inflated into at most what is left of the budget; an inflated piece
    // costs what it used and kInflateCost for each byte it made, so empty deflate blocks still use up the
    // budget.
    std::size_t spent = 0;
    while (spent < budget) {
        const bool inHead = headTaken_ < head_.size();
        if (!inHead && blocks_.empty())
            break;
        const char* data = inHead ? head_.data() + headTaken_ : blocks_.front().Data() + frontTaken_;
        const std::size_t size = inHead ? head_.size() - headTaken_ : blocks_.front().Size() - frontTaken_;
        std::size_t used = 0;
        std::size_t made = 0;
        if (!inflater_) {
            used = std::min(size, budget - spent);
            assembled_.append(data, used);
            made = used;
        } else {
            const std::size_t before = assembled_.size();
            // One byte past the bound tells a body that reaches it from one that goes past it.
            const std::size_t room =
                std::min((budget - spent) / kInflateCost + 1, decodedLimit_ + 1 - before);
            try {
                used = inflater_->Inflate(data, size, assembled_, room);
            } catch (const FormatError& e) {
                Fail(std::string("The response body's content encoding is broken: ") + e.what());
                return spent + 1;
            }
            made = (assembled_.size() - before) * kInflateCost;
            if (assembled_.size() > decodedLimit_) {
                Fail(TooLarge("once decoded", decodedLimit_));
                return spent + made;
            }
            if (inflater_->Ended()) {
                // Whatever follows the stream's end is not part of the body.
                head_ = std::string();
                headTaken_ = 0;
                blocks_.clear();
                spent += used + made;
                break;
            }
        }
        spent += used + made;
        if (inHead) {
            headTaken_ += used;
        } else if ((frontTaken_ += used) == blocks_.front().Size()) {
            // Each block goes back as soon as it is in, so the body is held about once, not twice.
            blocks_.pop_front();
            frontTaken_ = 0;
        }
        if (used == 0 && made == 0)
            break;  // the inflater wants no more of it: a stream cut short, seen below
    }
    if (headTaken_ < head_.size() || !blocks_.empty())
        return spent;
    if (inflater_ && !inflater_->Ended()) {
        Fail("The response body's content encoding is broken: it ends before its stream does");
        return spent;
    }
    head_ = std::string();
    headTaken_ = 0;
    body_ = std::move(assembled_);
    assembled_ = std::string();
    inflater_.reset();
    blockBytes_ = 0;
    assembling_ = false;
    multi_->Assembled(this);
    error_ = std::move(pendingError_);
    responseCode_ = pendingCode_;
    result_ = pendingResult_;
    return spent;
}

}  // namespace engine
