/*
 * Adds up frame times since the last activation and rewrites the label from the running sum on
 * each frame; a missing label stops the display but not the count.
 */
#include "screens/CallDuration.h"

#include <cmath>
#include <cstdio>

#include "engine/runtime/Runtime.h"

std::string CallDuration::Format(double seconds) {
    const long long total = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    char text[32];
    // 3725 seconds gives 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
    }
    return text;
}

void CallDuration::OnEnable() {
    elapsed_ = 0;
    Show();
}

void CallDuration::OnFrame() {
    elapsed_ += engine::Runtime::Current().GetTime().DeltaTime();
    Show();
}

void CallDuration::Show() {
    if (label)
        label->text = Format(elapsed_);
}
