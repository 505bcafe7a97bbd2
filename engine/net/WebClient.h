#pragma once
// Runs web requests side by side without ever waiting for the network: Get queues a transfer, and Poll,
// called once per frame by whoever owns the client, moves every queued transfer on as far as it can go at
// once and marks the finished ones done. Name resolution runs on libcurl's resolver threads, so no call here
// blocks. A request may outlive its client (the transfer queue is shared), but nothing moves it on after
// that. Main thread only. Usage:
//   WebClient client;
//   auto request = client.Get("https://example.org/file.txt");
//   for (;;) { client.Poll(); if (request->IsDone()) break; /* next frame */ }

#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace engine {

class MultiHandle;

class WebClient {
  public:
    // IoError when libcurl cannot be set up.
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // A GET request for `url`, queued; the caller owns it, and releasing it early cancels the transfer.
    std::unique_ptr<WebRequest> Get(std::string url);
    // Does all the work that is ready without waiting; requests whose transfer ended become done.
    void Poll();

  private:
    std::shared_ptr<MultiHandle> multi_;
};

}  // namespace engine
