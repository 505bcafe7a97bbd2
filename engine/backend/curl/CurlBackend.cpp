/*
 * Fills the web transport slot with a factory that makes a new CurlWebTransport per call and hands
 * over its ownership.
 */
#include "engine/backend/curl/CurlBackend.h"

#include <memory>

#include "engine/backend/curl/CurlWebTransport.h"
#include "engine/core/BackendSlot.h"
#include "engine/net/WebTransport.h"

namespace engine {

void CurlBackend::Install() {
    BackendSlot<WebTransportBackend>::Install(
        {.make = []() -> std::unique_ptr<WebTransport> { return std::make_unique<CurlWebTransport>(); }});
}

}  // namespace engine
