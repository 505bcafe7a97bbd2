/*
 * Plays a clip and overlapping one-shots by telling the backend what to start and stop, while
 * keeping its own clock to know what is sounding. Play records the start time and length, and
 * PlayOneShot extends a shared end time; IsPlaying and GetTime are worked out from these against
 * unscaled time, with no report from the backend. Setters forward changes only while something
 * sounds, because starting a sound passes the current settings anyway.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/media/MediaSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
// Frame times add up with rounding; a clip has ended when this close to its end.
constexpr double kSlack = 1e-9;
}  // namespace

// Looked up on first use and cached, which is why media_ is mutable.
MediaSystem& AudioSource::Media() const {
    if (!media_)
        media_ = &MediaSystem::For(*this);
    return *media_;
}

double AudioSource::Now() const {
    return Media().GetRuntime().GetTime().UnscaledTime();
}

bool AudioSource::ClipSounding() const {
    return playing_ && (loop || Now() - started_ < length_ - kSlack);
}

// Template data may hold any volume; the backend only ever sees [0, 1].
AudioSettings AudioSource::Settings() const {
    return {std::clamp(volume, 0.0f, 1.0f), loop, mute};
}

bool AudioSource::IsPlaying() const {
    return ClipSounding() || (oneShotsEnd_ > 0 && Now() < oneShotsEnd_ - kSlack);
}

double AudioSource::GetTime() const {
    if (!ClipSounding() || length_ <= 0)
        return 0;
    // The remainder gives the position within a looping pass: started at 10 with length 4, time 19
    // is 1 second in.
    return std::fmod(Now() - started_, length_);
}

// Returns true when the request must be dropped, after logging the warning, so callers simply
// return.
bool AudioSource::Refuse(const char* what) {
    if (IsActiveAndEnabled())
        return false;
    Media().GetRuntime().GetLog().Warning(std::string("AudioSource on '") + GetName() + "': cannot " + what +
                                          " while the source is inactive or disabled");
    return true;
}

void AudioSource::SetClip(Ref<AudioClip> newClip) {
    if (newClip == clip)
        return;
    if (ClipSounding()) {
        playing_ = false;
        Media().Backend().StopAudio(GetInstanceId());
        oneShotsEnd_ = 0;
    }
    clip = newClip;
}

void AudioSource::SetVolume(float newVolume) {
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    PushSettings();
}

void AudioSource::SetLoop(bool looping) {
    if (looping == loop)
        return;
    // Must run before loop changes, since ClipSounding would call a clip past its first pass
    // finished once loop is false. With a start of 10, length 4 and time 19, the start moves to 18
    // and the clip ends at 22.
    if (ClipSounding() && !looping && length_ > 0) {
        // The pass under way plays out; the clip ends at the end of it.
        started_ = Now() - std::fmod(Now() - started_, length_);
    }
    loop = looping;
    PushSettings();
}

void AudioSource::SetMute(bool muted) {
    if (muted == mute)
        return;
    mute = muted;
    PushSettings();
}

void AudioSource::PushSettings() {
    if (IsPlaying())
        Media().Backend().UpdateAudio(GetInstanceId(), Settings());
}

void AudioSource::Play() {
    if (Refuse("play"))
        return;
    if (!clip)
        return;
    playing_ = true;
    started_ = Now();
    length_ = clip->GetLength();
    Media().Backend().PlayAudio(GetInstanceId(), *clip, Settings());
}

void AudioSource::Stop() {
    // Read before the fields are cleared. playing_ stays set after a clip runs out by the clock,
    // so the backend is still told to stop in that case.
    const bool sounding = IsPlaying() || playing_;
    playing_ = false;
    oneShotsEnd_ = 0;
    if (sounding)
        Media().Backend().StopAudio(GetInstanceId());
}

void AudioSource::PlayOneShot(Ref<AudioClip> oneShotClip, float volumeScale) {
    if (Refuse("play a one-shot"))
        return;
    if (!oneShotClip) {
        GetHost().ReportError(std::string("AudioSource on '") + GetName() +
                              "': PlayOneShot was given no clip");
        return;
    }
    // Settings clamps the source volume first, then the product is clamped again: 0.5 scaled by 3
    // plays at 1.
    const float shotVolume = std::clamp(Settings().volume * volumeScale, 0.0f, 1.0f);
    // Keeps the latest end, so a short one-shot started over a long one does not cut the playing
    // state short.
    oneShotsEnd_ = std::max(oneShotsEnd_, Now() + oneShotClip->GetLength());
    Media().Backend().PlayOneShot(GetInstanceId(), *oneShotClip, shotVolume, mute);
}

void AudioSource::OnEnable() {
    if (playOnEnable && clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
