#pragma once
// The browser backend: Install makes every WebClient made from then on fetch over the browser
// (FetchWebTransport). The browser build's player installs it through its backend table in place of
// libcurl. Main thread only.

namespace engine {

class WebBackend {
  public:
    WebBackend() = delete;
    static void Install();
};

}  // namespace engine
