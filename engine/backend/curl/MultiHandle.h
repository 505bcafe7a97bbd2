#pragma once
// The libcurl multi handle behind a WebClient. The client and every request it made share it, so it is
// cleaned up only after the last of them is gone, in whatever order they are released. It also knows which
// requests are queued on it, for the time-outs libcurl cannot keep itself, and which finished ones are still
// putting their body together. Main thread only.

#include <curl/curl.h>

#include <cstddef>
#include <vector>

namespace engine {

class WebRequest;

class MultiHandle {
  public:
    // IoError when libcurl cannot make the handle.
    MultiHandle();
    ~MultiHandle();
    MultiHandle(const MultiHandle&) = delete;
    MultiHandle& operator=(const MultiHandle&) = delete;

    CURLM* Get() const { return multi_; }

    void Queued(WebRequest* request);
    void Dequeued(WebRequest* request);
    const std::vector<WebRequest*>& GetQueued() const { return queued_; }

    void Assembling(WebRequest* request);
    void Assembled(WebRequest* request);
    const std::vector<WebRequest*>& GetAssembling() const { return assembling_; }

  private:
    CURLM* multi_;
    std::vector<WebRequest*> queued_;
    std::vector<WebRequest*> assembling_;
};

}  // namespace engine
