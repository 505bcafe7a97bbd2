/*
 * Creates fetch requests that share one queue with the transport, and ends the silent ones on each
 * Poll. Get starts a request before handing it over, so the caller never holds an unstarted one.
 */
#include "engine/backend/web/FetchWebTransport.h"

#include <vector>

namespace engine {

FetchWebTransport::FetchWebTransport() : queue_(std::make_shared<FetchQueue>()) {}

std::unique_ptr<WebRequest> FetchWebTransport::Get(std::string url, const WebTimeouts& timeouts,
                                                   const WebLimits& limits) {
    std::unique_ptr<FetchWebRequest> request(new FetchWebRequest(queue_, std::move(url), timeouts, limits));
    request->Start();
    return request;
}

void FetchWebTransport::Poll() {
    const auto now = FetchWebRequest::Clock::now();
    // Collected first, ended afterwards: a GiveUp that takes its request out of the shared queue
    // would upset a loop still walking it.
    std::vector<FetchWebRequest*> silent;
    for (FetchWebRequest* request : *queue_) {
        if (request->IdleTooLong(now))
            silent.push_back(request);
    }
    for (FetchWebRequest* request : silent)
        request->GiveUp();
}

std::size_t FetchWebTransport::QueuedCount() const {
    return queue_->size();
}

}  // namespace engine
