// The browser's WebClient (engine/net/WebClient.h): each request is one fetch of the browser's, started when
// it is queued; the browser moves it on between frames and Poll only ends the ones that stayed silent too
// long.
#include "engine/net/WebClient.h"

#include <chrono>
#include <vector>

#include "engine/net/MultiHandle.h"

namespace engine {

namespace {
WebTimeouts& ProcessDefault() {
    static WebTimeouts timeouts;
    return timeouts;
}
}  // namespace

WebClient::WebClient() : multi_(std::make_shared<MultiHandle>()), timeouts_(ProcessDefault()) {}

WebClient::~WebClient() = default;

std::unique_ptr<WebRequest> WebClient::Get(std::string url) {
    std::unique_ptr<WebRequest> request(new WebRequest(multi_, std::move(url), timeouts_));
    request->Queued();
    return request;
}

std::size_t WebClient::QueuedCount() const {
    return multi_->GetQueued().size();
}

void WebClient::SetDefaultTimeouts(WebTimeouts timeouts) {
    ProcessDefault() = timeouts;
}

WebTimeouts WebClient::DefaultTimeouts() {
    return ProcessDefault();
}

void WebClient::Poll() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<WebRequest*> silent;
    for (WebRequest* request : multi_->GetQueued()) {
        if (request->IdleTooLong(now))
            silent.push_back(request);
    }
    for (WebRequest* request : silent)
        request->GiveUp();
}

}  // namespace engine
