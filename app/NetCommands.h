#pragma once
// The driver's "download" command: fetches a URL through the app's download component (VyrLoadNetwork, over
// the web backend the player installed: libcurl on the desktop, the browser's fetch in the page) and tells
// how each download ended, so a script or a browser test can see that downloads work where the app runs:
//   download get URL     starts a text download; replies "download N started"
//   download status      one line per download, oldest first: "N: running", "N: done, B bytes: "..."" (the
//                        body's first bytes), or "N: failed: ERROR"
// An answer with an HTTP error status is done, with its body, as the component hands it to the app. The last
// kMaxKept downloads are kept; frames move them on, so a headless script runs some between the two.
// Usage:
//   NetCommands::Register(driver);

#include <cstddef>

namespace callsim {

class Driver;

class NetCommands {
  public:
    static constexpr std::size_t kMaxKept = 8;
    static constexpr std::size_t kExcerptBytes = 60;

    static void Register(Driver& driver);
};

}  // namespace callsim
