#include "engine/media/VideoPlayer.h"

#include <cmath>
#include <string>

#include "engine/media/MediaSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

MediaSystem& VideoPlayer::Media() const {
    if (!media_)
        media_ = &MediaSystem::For(*this);
    return *media_;
}

double VideoPlayer::Now() const {
    return Media().GetRuntime().GetTime().UnscaledTime();
}

void VideoPlayer::SetClip(Ref<VideoClip> newClip) {
    if (newClip == clip)
        return;
    clip = newClip;
    if (!wanted_)
        return;
    if (clip) {
        Start();
    } else {
        Halt();
    }
}

void VideoPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Media().GetRuntime().GetLog().Warning("VideoPlayer on '" + GetName() +
                                              "': cannot play while inactive or disabled");
        return;
    }
    wanted_ = true;
    if (clip)
        Start();
}

void VideoPlayer::Stop() {
    wanted_ = false;
    Halt();
}

void VideoPlayer::Start() {
    MediaBackend& backend = Media().Backend();
    playing_ = true;
    started_ = Now();
    time_ = 0;
    frame_ = 0;
    backend.PlayVideo(GetInstanceId(), *clip, loop);
    backend.ShowVideoFrame(GetInstanceId(), time_, frame_);
}

void VideoPlayer::Halt() {
    if (playing_)
        Media().Backend().StopVideo(GetInstanceId());
    playing_ = false;
    time_ = 0;
    frame_ = 0;
}

void VideoPlayer::OnEnable() {
    if (playOnEnable)
        Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnFrame() {
    if (!playing_)
        return;
    if (!clip) {
        Halt();
        return;
    }
    const double length = clip->GetLength();
    double elapsed = Now() - started_;
    if (elapsed >= length) {
        if (!loop) {
            Stop();
            return;
        }
        elapsed = std::fmod(elapsed, length);
    }
    const std::int64_t frame = clip->FrameAt(elapsed);
    time_ = elapsed;
    frame_ = frame;
    Media().Backend().ShowVideoFrame(GetInstanceId(), time_, frame_);
}

}  // namespace engine
