#pragma once
// The browser's web backend: each request is one fetch of the browser's, started when it is queued (see
// FetchWebRequest). Poll only ends the requests that waited on the network longer than their time-outs; the
// browser itself moves the rest on between frames. Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/backend/web/FetchWebRequest.h"
#include "engine/net/WebTransport.h"

namespace engine {

class FetchWebTransport final : public WebTransport {
  public:
    FetchWebTransport();

    std::unique_ptr<WebRequest> Get(std::string url, const WebTimeouts& timeouts,
                                    const WebLimits& limits) override;
    void Poll() override;
    std::size_t QueuedCount() const override;

  private:
    std::shared_ptr<FetchQueue> queue_;
};

}  // namespace engine
