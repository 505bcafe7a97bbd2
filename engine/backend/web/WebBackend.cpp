#include "engine/backend/web/WebBackend.h"

#include <memory>

#include "engine/backend/web/FetchWebTransport.h"
#include "engine/net/WebClient.h"

namespace engine {

void WebBackend::Install() {
    WebClient::SetTransportFactory(
        []() -> std::unique_ptr<WebTransport> { return std::make_unique<FetchWebTransport>(); });
}

}  // namespace engine
