#pragma once
#include <string>

namespace sdk {

// The placement a rewarded video was shown for, with the reward it grants.
struct AdPlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

}  // namespace sdk
