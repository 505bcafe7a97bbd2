#pragma once
// The web backend over libcurl's multi interface. Name resolution runs on libcurl's resolver threads, so no
// call here blocks, not even when a lookup is given up. Requests share the transfer queue with their
// transport, so a request may outlive it (nothing moves it on after that). Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/WebTimeouts.h"
#include "engine/net/WebTransport.h"

namespace engine {

class MultiHandle;

class CurlWebTransport final : public WebTransport {
  public:
    // IoError when libcurl cannot be set up.
    CurlWebTransport();
    ~CurlWebTransport() override;

    std::unique_ptr<WebRequest> Get(std::string url, const WebTimeouts& timeouts,
                                    const WebLimits& limits) override;
    // A large body that came in blocks is put together a few MB per Poll, so its request becomes done a few
    // Polls after its transfer ended.
    void Poll() override;
    // A request whose body is still being put together is no longer counted.
    std::size_t QueuedCount() const override;

  private:
    std::shared_ptr<MultiHandle> multi_;
};

}  // namespace engine
