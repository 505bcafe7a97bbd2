#pragma once
// Runs web requests side by side without ever waiting for the network, over the web backend the player
// installed (WebTransportBackend; see WebTransport for what a backend guarantees): Get queues a transfer,
// and Poll, called once per frame by whoever owns the client, moves every queued transfer on and marks the
// finished ones done. A request that waits on the network longer than its client's time-outs ends as a
// connection error (see WebTimeouts); one whose body goes past its client's bounds ends as a
// data-processing error with no body (see WebLimits). Main thread only. Usage:
//   WebClient client;
//   auto request = client.Get("https://example.org/file.txt");
//   for (;;) { client.Poll(); if (request->IsDone()) break; /* next frame */ }

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/WebLimits.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebTimeouts.h"
#include "engine/net/WebTransport.h"

namespace engine {

class WebClient {
  public:
    // IoError when no web backend is installed or it cannot start. The time-outs are the process default
    // at this moment.
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // A GET request for `url`, queued; the caller owns it, and releasing it early cancels the transfer.
    std::unique_ptr<WebRequest> Get(std::string url);
    // Does all the work that is ready without waiting; requests whose transfer ended, or that waited on the
    // network too long, become done (a large body may take a few Polls more to be put together).
    void Poll();
    std::size_t QueuedCount() const;

    // For requests made from now on.
    void SetTimeouts(WebTimeouts timeouts) { timeouts_ = timeouts; }
    const WebTimeouts& GetTimeouts() const { return timeouts_; }
    // The time-outs clients made from now on start with (a test shortens them, say).
    static void SetDefaultTimeouts(WebTimeouts timeouts);
    static WebTimeouts DefaultTimeouts();
    // The same for the bounds on a response body.
    void SetLimits(WebLimits limits) { limits_ = limits; }
    const WebLimits& GetLimits() const { return limits_; }
    static void SetDefaultLimits(WebLimits limits);
    static WebLimits DefaultLimits();

  private:
    std::unique_ptr<WebTransport> transport_;
    WebTimeouts timeouts_;
    WebLimits limits_;
};

}  // namespace engine
