#include "engine/backend/curl/CurlWebTransport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "engine/backend/curl/CurlWebRequest.h"
#include "engine/backend/curl/MultiHandle.h"
#include "engine/core/Error.h"
#include "engine/core/Limits.h"

namespace engine {

namespace {}  // namespace

CurlWebTransport::CurlWebTransport() : multi_(std::make_shared<MultiHandle>()) {}

CurlWebTransport::~CurlWebTransport() = default;

std::unique_ptr<WebRequest> CurlWebTransport::Get(std::string url, const WebTimeouts& timeouts,
                                                  const WebLimits& limits) {
    std::unique_ptr<CurlWebRequest> request(new CurlWebRequest(multi_, std::move(url), timeouts, limits));
    if (const CURLMcode code = curl_multi_add_handle(multi_->Get(), request->easy_); code != CURLM_OK) {
        throw IoError(std::string("the web request could not be queued: ") + curl_multi_strerror(code));
    }
    request->Queued();
    return request;
}

std::size_t CurlWebTransport::QueuedCount() const {
    return multi_->GetQueued().size();
}

void CurlWebTransport::Poll() {
    CURLM* multi = multi_->Get();
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK) {
        throw IoError(std::string("web transfers failed: ") + curl_multi_strerror(code));
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Read both before Finish: taking the handle off the queue ends the message's life.
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        reinterpret_cast<CurlWebRequest*>(owner)->Finish(result);
    }
    // After the transfers have taken in what was waiting, so a long frame alone never times a request out.
    const auto now = std::chrono::steady_clock::now();
    std::vector<CurlWebRequest*> silent;
    for (CurlWebRequest* request : multi_->GetQueued()) {
        if (request->IdleTooLong(now))
            silent.push_back(request);
    }
    for (CurlWebRequest* request : silent)
        request->GiveUp();
    // One budget for all of them: however many large bodies end together, a frame copies only this much.
    std::size_t budget = limits::kDownloadBytesPerFrame;
    const std::vector<CurlWebRequest*> assembling = multi_->GetAssembling();
    for (CurlWebRequest* request : assembling) {
        if (budget == 0)
            break;
        budget -= std::min(budget, request->Assemble(budget));
    }
}

}  // namespace engine
