/*
 * Counts live requests across the process: the base constructor adds one and the destructor takes
 * it away.
 */
#include "engine/net/WebRequest.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::size_t> liveRequests{0};
}  // namespace

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {
    ++liveRequests;
}

WebRequest::~WebRequest() {
    --liveRequests;
}

std::size_t WebRequest::LiveCount() {
    return liveRequests.load();
}

}  // namespace engine
