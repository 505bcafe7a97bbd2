#include "screens/JVOVideoPlayer.h"

#include <string>

#include "engine/runtime/Runtime.h"

void JVOVideoPlayer::PlayRandomVideo() {
    if (videoClips.empty())
        throw engine::ArgumentError("the background video player has no clips");
    const int count = static_cast<int>(videoClips.size());
    const int index = engine::Runtime::Current().GetRandom().Range(0, count - 1);
    videoPlayer->SetClip(videoClips[static_cast<std::size_t>(index)]);
    videoPlayer->SetEnabled(true);
}

void JVOVideoPlayer::StopVideo() {
    videoPlayer->SetEnabled(false);
}
