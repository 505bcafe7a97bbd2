#pragma once
#include <string>

namespace sdk {

// Why the ad network could not load or show an advertisement.
struct AdError {
    // The network's codes: kNoFill when it had no advertisement to give, kNotStarted before Init,
    // kNotReady for a show with nothing loaded, kShowFailed for a show the network could not carry out.
    static constexpr int kNoFill = 509;
    static constexpr int kNotStarted = 508;
    static constexpr int kNotReady = 520;
    static constexpr int kShowFailed = 521;

    int code = 0;
    std::string description;
};

}  // namespace sdk
