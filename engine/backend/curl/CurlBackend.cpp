#include "engine/backend/curl/CurlBackend.h"

#include <memory>

#include "engine/backend/curl/CurlWebTransport.h"
#include "engine/net/WebClient.h"

namespace engine {

void CurlBackend::Install() {
    WebClient::SetTransportFactory(
        []() -> std::unique_ptr<WebTransport> { return std::make_unique<CurlWebTransport>(); });
}

}  // namespace engine
