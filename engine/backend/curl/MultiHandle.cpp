/*
 * Owns one libcurl multi handle and keeps two lists of plain request pointers beside it. The lists
 * own nothing, so a request has to be taken out of them before it is destroyed.
 */
#include "engine/backend/curl/MultiHandle.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Error.h"

namespace engine {

namespace {
void InitLibcurlOnce() {
    // Global set-up happens once for the process and is never undone: other code may still hold handles at
    // exit.
    static std::once_flag once;
    // When the set-up throws, call_once leaves the flag unset, so the next handle made tries
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw IoError("libcurl could not be initialized");
    });
}
}  // namespace

MultiHandle::MultiHandle() {
    InitLibcurlOnce();
    multi_ = curl_multi_init();
    if (!multi_)
        throw IoError("libcurl could not make a transfer queue");
}

MultiHandle::~MultiHandle() {
    curl_multi_cleanup(multi_);
}

void MultiHandle::Queued(CurlWebRequest* request) {
    queued_.push_back(request);
}

void MultiHandle::Dequeued(CurlWebRequest* request) {
    // Taking out a request that is not listed changes nothing, and the others keep their order.
    queued_.erase(std::remove(queued_.begin(), queued_.end(), request), queued_.end());
}

void MultiHandle::Assembling(CurlWebRequest* request) {
    assembling_.push_back(request);
}

void MultiHandle::Assembled(CurlWebRequest* request) {
    assembling_.erase(std::remove(assembling_.begin(), assembling_.end(), request), assembling_.end());
}

}  // namespace engine
