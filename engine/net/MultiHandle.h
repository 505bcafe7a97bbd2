#pragma once
// The libcurl multi handle behind a WebClient. The client and every request it made share it, so it is
// cleaned up only after the last of them is gone, in whatever order they are released. Main thread only.

#include <curl/curl.h>

namespace engine {

class MultiHandle {
  public:
    // IoError when libcurl cannot make the handle.
    MultiHandle();
    ~MultiHandle();
    MultiHandle(const MultiHandle&) = delete;
    MultiHandle& operator=(const MultiHandle&) = delete;

    CURLM* Get() const { return multi_; }

  private:
    CURLM* multi_;
};

}  // namespace engine
