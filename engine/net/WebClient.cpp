#include "engine/net/WebClient.h"

#include "engine/core/Error.h"
#include "engine/net/MultiHandle.h"

namespace engine {

WebClient::WebClient() : multi_(std::make_shared<MultiHandle>()) {}

WebClient::~WebClient() = default;

std::unique_ptr<WebRequest> WebClient::Get(std::string url) {
    std::unique_ptr<WebRequest> request(new WebRequest(multi_, std::move(url)));
    if (const CURLMcode code = curl_multi_add_handle(multi_->Get(), request->easy_); code != CURLM_OK) {
        throw IoError(std::string("the web request could not be queued: ") + curl_multi_strerror(code));
    }
    request->queued_ = true;
    return request;
}

void WebClient::Poll() {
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
        reinterpret_cast<WebRequest*>(owner)->Finish(result);
    }
}

}  // namespace engine
