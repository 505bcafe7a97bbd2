#pragma once
// The libcurl backend: Install makes every WebClient made from then on run its transfers over libcurl
// (CurlWebTransport). The player installs it through its backend table. Main thread only.

namespace engine {

class CurlBackend {
  public:
    CurlBackend() = delete;
    static void Install();
};

}  // namespace engine
