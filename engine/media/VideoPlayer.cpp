/*
 * Drives one video and its sound through the media backend, both under the component's instance
 * id. Start records the clock time in started_, OnFrame derives the position from it and shows the
 * due frame, and Halt stops both and resets the position. wanted_ holds the request to play and
 * playing_ whether a clip is running, so a player can wait for its clip.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Error.h"
#include "engine/media/AudioClip.h"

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
    // wanted_ outlives a missing clip: after Play with no clip, setting one starts it here, and
    // clearing the clip halts playback without dropping the request.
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

// Needs a clip, which both callers check. It also serves as a restart: the backend then gets
// PlayVideo again for the same id, with no StopVideo before it.
void VideoPlayer::Start() {
    MediaBackend& backend = Media().Backend();
    playing_ = true;
    started_ = Now();
    time_ = 0;
    frame_ = 0;
    backend.PlayVideo(GetInstanceId(), *clip, loop);
    StartSound();
    backend.ShowVideoFrame(GetInstanceId(), time_, frame_);
}

void VideoPlayer::StartSound() {
    MediaSystem& media = Media();
    if (!clip->HasSoundTrack()) {
        // The previous clip's track may still be sounding under this id, and no PlayAudio follows
        // here to take its place.
        if (soundPlaying_)
            media.Backend().StopAudio(GetInstanceId());
        soundPlaying_ = false;
        return;
    }
    try {
        const AudioClip& track = clip->GetSoundTrack();
        // The sound is never asked to loop by itself; OnFrame starts it again with each new pass
        // of the picture.
        media.Backend().PlayAudio(GetInstanceId(), track, AudioSettings{soundVolume, false, soundMute});
        soundPlaying_ = true;
    } catch (const Error& e) {
        // The picture goes on silent; the decoder's failure is kept by the clip, so this line comes once
        // per start, not once per frame.
        media.GetRuntime().GetLog().Error("VideoPlayer on '" + GetName() + "': the sound track of '" +
                                          clip->GetName() + "' cannot be played: " + e.what());
        soundPlaying_ = false;
    }
}

void VideoPlayer::UpdateSound() {
    if (soundPlaying_)
        Media().Backend().UpdateAudio(GetInstanceId(), AudioSettings{soundVolume, false, soundMute});
}

void VideoPlayer::SetSoundVolume(float volume) {
    // Clamped before the comparison, so asking for 1.5 at full volume changes nothing and makes no
    // backend call.
    const float level = std::clamp(volume, 0.0f, 1.0f);
    if (level == soundVolume)
        return;
    soundVolume = level;
    UpdateSound();
}

void VideoPlayer::SetSoundMute(bool mute) {
    if (mute == soundMute)
        return;
    soundMute = mute;
    UpdateSound();
}

// Leaves wanted_ alone; Stop is the one that also withdraws the request to play.
void VideoPlayer::Halt() {
    if (playing_) {
        MediaBackend& backend = Media().Backend();
        backend.StopVideo(GetInstanceId());
        if (soundPlaying_)
            backend.StopAudio(GetInstanceId());
    }
    soundPlaying_ = false;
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
    // Checked before the clip is used below. The request stays, so a later SetClip starts playing
    // again.
    if (!clip) {
        Halt();
        return;
    }
    const double length = clip->GetLength();
    double elapsed = Now() - started_;
    if (elapsed >= length) {
        if (!loop) {
            // Stop rather than Halt, so a clip set after a finished one does not start by itself.
            Stop();
            return;
        }
        // A new pass starts where the last one ended, and its sound with it, so picture and sound stay in
        // step however many passes play.
        const double passes = std::floor(elapsed / length);
        started_ += passes * length;
        elapsed -= passes * length;
        StartSound();
    }
    const std::int64_t frame = clip->FrameAt(elapsed);
    time_ = elapsed;
    frame_ = frame;
    Media().Backend().ShowVideoFrame(GetInstanceId(), time_, frame_);
}

}  // namespace engine
