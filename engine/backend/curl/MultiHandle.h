#pragma once
// The libcurl multi handle behind a CurlWebTransport. The transport and every request it made share it, so it
// is cleaned up only after the last of them is gone, in whatever order they are released. It also knows which
// requests are queued on it, for the time-outs libcurl cannot keep itself, and which finished ones are still
// putting their body together. Main thread only.

#include <curl/curl.h>

#include <cstddef>
#include <vector>

namespace engine {

class CurlWebRequest;

class MultiHandle {
  public:
    // IoError when libcurl cannot make the handle.
    MultiHandle();
    ~MultiHandle();
    MultiHandle(const MultiHandle&) = delete;
    MultiHandle& operator=(const MultiHandle&) = delete;

    CURLM* Get() const { return multi_; }

    void Queued(CurlWebRequest* request);
    void Dequeued(CurlWebRequest* request);
    const std::vector<CurlWebRequest*>& GetQueued() const { return queued_; }

    void Assembling(CurlWebRequest* request);
    void Assembled(CurlWebRequest* request);
    const std::vector<CurlWebRequest*>& GetAssembling() const { return assembling_; }

  private:
    CURLM* multi_;
    std::vector<CurlWebRequest*> queued_;
    std::vector<CurlWebRequest*> assembling_;
};

}  // namespace engine
