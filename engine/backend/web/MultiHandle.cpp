// The browser's MultiHandle (engine/net/MultiHandle.h): no libcurl handle, only the lists of requests
// that are queued and assembling, which the browser's WebClient and WebRequest keep as the desktop ones do.
#include "engine/net/MultiHandle.h"

#include <algorithm>

namespace engine {

MultiHandle::MultiHandle() : multi_(nullptr) {}

MultiHandle::~MultiHandle() = default;

void MultiHandle::Queued(WebRequest* request) {
    queued_.push_back(request);
}

void MultiHandle::Dequeued(WebRequest* request) {
    queued_.erase(std::remove(queued_.begin(), queued_.end(), request), queued_.end());
}

void MultiHandle::Assembling(WebRequest* request) {
    assembling_.push_back(request);
}

void MultiHandle::Assembled(WebRequest* request) {
    assembling_.erase(std::remove(assembling_.begin(), assembling_.end(), request), assembling_.end());
}

}  // namespace engine
