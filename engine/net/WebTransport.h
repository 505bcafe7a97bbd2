#pragma once
// What a web backend provides (libcurl in engine/backend/curl, the browser's fetch in a browser build): GET
// transfers that run side by side without the caller ever waiting on the network. Get queues one; Poll,
// called once per frame, moves every queued transfer on as far as it can go at once and marks the finished
// ones done; a transfer that waits on the network longer than its time-outs ends as a connection error.
// A request may outlive its transport, but nothing moves it on after that. Main thread only.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/WebLimits.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

class WebTransport {
  public:
    virtual ~WebTransport() = default;

    // IoError when the transfer cannot be queued.
    // A body past `limits` ends the transfer as a data-processing error with no body.
    virtual std::unique_ptr<WebRequest> Get(std::string url, const WebTimeouts& timeouts,
                                            const WebLimits& limits) = 0;
    virtual void Poll() = 0;
    // Transfers queued and not yet ended or released.
    virtual std::size_t QueuedCount() const = 0;
};

// What a web backend installs (see BackendSlot).
struct WebTransportBackend {
    static constexpr const char* kKind = "web";
    std::unique_ptr<WebTransport> (*make)() = nullptr;
};

}  // namespace engine
