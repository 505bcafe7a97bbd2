#pragma once
// Runs web requests side by side without ever waiting for the network: Get queues a transfer, and Poll,
// called once per frame by whoever owns the client, moves every queued transfer on as far as it can go at
// once and marks the finished ones done. Name resolution runs on libcurl's resolver threads, so no call here
// blocks, not even when a lookup is given up. A request that waits on the network longer than its client's
// time-outs ends as a connection error (see WebTimeouts). A request may outlive its client (the transfer
// queue is shared), but nothing moves it on after that. Main thread only. Usage:
//   WebClient client;
//   auto request = client.Get("https://example.org/file.txt");
//   for (;;) { client.Poll(); if (request->IsDone()) break; /* next frame */ }

#include <cstddef>
#include <memory>
#include <string>

#include "engine/backend/curl/CurlWebRequest.h"
#include "engine/net/WebTimeouts.h"

namespace engine {

class MultiHandle;

class WebClient {
  public:
    // IoError when libcurl cannot be set up. The time-outs are the process default at this moment.
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // A GET request for `url`, queued; the caller owns it, and releasing it early cancels the transfer.
    std::unique_ptr<WebRequest> Get(std::string url);
    // Does all the work that is ready without waiting; requests whose transfer ended, or that waited on the
    // network too long, become done. A large body that came in blocks is put together a few MB per Poll
    // first, so its request becomes done a few Polls after its transfer ended.
    void Poll();
    // Transfers queued on this client and not yet ended or released (a request whose body is still being put
    // together is no longer counted).
    std::size_t QueuedCount() const;

    // For requests made from now on.
    void SetTimeouts(WebTimeouts timeouts) { timeouts_ = timeouts; }
    const WebTimeouts& GetTimeouts() const { return timeouts_; }
    // The time-outs clients made from now on start with (a test shortens them, say).
    static void SetDefaultTimeouts(WebTimeouts timeouts);
    static WebTimeouts DefaultTimeouts();

  private:
    std::shared_ptr<MultiHandle> multi_;
    WebTimeouts timeouts_;
};

}  // namespace engine
