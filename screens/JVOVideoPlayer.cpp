/*
 * Switches one video player between a randomly drawn clip and off, sets the canvas flag to match,
 * and publishes the component through the static Instance.
 */
#include "screens/JVOVideoPlayer.h"

#include <cstddef>

#include "engine/runtime/Runtime.h"

void JVOVideoPlayer::PlayRandomVideo() {
    engine::VideoPlayer& player = *videoPlayer;
    if (videoClips.empty()) {
        engine::Runtime::Current().GetLog().Warning("JVOVideoPlayer on '" + GetName() +
                                                    "' has no video clips to choose from");
    } else {
        const int count = static_cast<int>(videoClips.size());
        // The draw relies on Range leaving out its upper bound: with three clips the positions are
        // 0, 1 and 2.
        const int position = engine::Runtime::Current().GetRandom().Range(0, count);
        player.SetClip(videoClips[static_cast<std::size_t>(position)]);
    }
    player.SetEnabled(true);
    if (besideCanvas)
        besideCanvas->besideBackdrop = true;
}

void JVOVideoPlayer::StopVideo() {
    videoPlayer->SetEnabled(false);
    if (besideCanvas)
        besideCanvas->besideBackdrop = false;
}

void JVOVideoPlayer::Reflect(engine::FieldVisitor& v) {
    v.Field("videoClips", videoClips);
    v.Field("videoPlayer", videoPlayer);
    v.Field("besideCanvas", besideCanvas);
}

void JVOVideoPlayer::OnCreate() {
    Instance = engine::Ref<JVOVideoPlayer>(this);
}

void JVOVideoPlayer::OnDestroyStep() {
    // A later player may have replaced this one in Instance, and that reference must survive.
    if (Instance.Get() == this)
        Instance.Reset();
}
