/*
 * Fills the web transport's backend slot with a factory; each call of it makes a new
 * FetchWebTransport with its own queue.
 */
#include "engine/backend/web/WebBackend.h"

#include <memory>

#include "engine/backend/web/FetchWebTransport.h"
#include "engine/core/BackendSlot.h"
#include "engine/net/WebTransport.h"

namespace engine {

void WebBackend::Install() {
    BackendSlot<WebTransportBackend>::Install(
        {.make = []() -> std::unique_ptr<WebTransport> { return std::make_unique<FetchWebTransport>(); }});
}

}  // namespace engine
