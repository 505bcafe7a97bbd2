/*
 * Keeps a state for each audio source and video player, and a log of what was asked of them, in
 * place of real playback. Play, update and stop calls change the state and append an event; shown
 * video frames change only the state. Nothing ticks here: the audio queries compare stored start
 * and end times with the runtime's unscaled clock when asked.
 */
#include "engine/backend/headless/RecordingMediaBackend.h"

#include <cmath>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoClip.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

RecordingMediaBackend* RecordingMediaBackend::Of(Runtime& runtime) {
    // Gives nullptr when the runtime's media plays on another kind of backend.
    return dynamic_cast<RecordingMediaBackend*>(&MediaSystem::Of(runtime).Backend());
}

namespace {
// Frame times add up with rounding; a clip has ended when this close to its end.
constexpr double kSlack = 1e-9;
}  // namespace

double RecordingMediaBackend::Now() const {
    return time_.UnscaledTime();
}

void RecordingMediaBackend::Record(MediaEvent event) {
    // Stamps the time here, so callers leave it out and all events share one clock.
    event.time = Now();
    events_.push_back(std::move(event));
    // Lets the log reach twice the limit before cutting it back, so the costly erase at the front
    // is rare: with a limit of 100, the 200th event drops the oldest 100. A limit of 0 keeps
    // everything.
    if (limit_ > 0 && events_.size() >= 2 * limit_) {
        const std::size_t drop = events_.size() - limit_;
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
}

void RecordingMediaBackend::PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) {
    // Creates the state on first use. Playing again restarts the clip from now and leaves running
    // one-shots alone.
    AudioState& state = audio_[sourceId];
    state.clip = clip.GetName();
    state.clipId = clip.GetInstanceId();
    state.length = clip.GetLength();
    state.started = Now();
    state.playing = true;
    state.settings = settings;
    Record({MediaEvent::Kind::AudioPlay, sourceId, state.clip, state.clipId, settings.volume, settings.loop,
            settings.mute, 0});
}

void RecordingMediaBackend::PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) {
    AudioState& state = audio_[sourceId];
    // Ended shots are cleared here, as the queries are const; otherwise a source that keeps firing
    // would grow the list.
    std::erase_if(state.oneShots, [&](const OneShot& shot) { return shot.ends - kSlack <= Now(); });
    state.oneShots.push_back({clip.GetName(), volume, Now() + clip.GetLength()});
    Record({MediaEvent::Kind::AudioOneShot, sourceId, clip.GetName(), clip.GetInstanceId(), volume, false,
            mute, 0});
}

void RecordingMediaBackend::UpdateAudio(int sourceId, const AudioSettings& settings) {
    AudioState& state = audio_[sourceId];
    // Must run before the new settings are stored, since it compares old with new. A 4-second clip
    // started at 10 and unlooped at 21 is 3 seconds into its pass, so its start becomes 18 and it
    // ends at 22.
    if (state.playing && state.settings.loop && !settings.loop && state.length > 0) {
        // The current pass plays out; the clip ends at its next end.
        state.started = Now() - std::fmod(Now() - state.started, state.length);
    }
    state.settings = settings;
    Record(
        {MediaEvent::Kind::AudioUpdate, sourceId, "", 0, settings.volume, settings.loop, settings.mute, 0});
}

void RecordingMediaBackend::StopAudio(int sourceId) {
    AudioState& state = audio_[sourceId];
    state.playing = false;
    state.oneShots.clear();
    Record({MediaEvent::Kind::AudioStop, sourceId, "", 0, 0, false, false, 0});
}

void RecordingMediaBackend::PlayVideo(int playerId, const VideoClip& clip, bool loop) {
    VideoState& state = video_[playerId];
    // Replaces the whole state, so position and frame count restart. The rising play number tells
    // two plays of the same clip apart.
    state = VideoState{clip.GetName(), clip.GetInstanceId(), loop, true, 0, 0, 0, ++videoPlays_};
    Record({MediaEvent::Kind::VideoPlay, playerId, state.clip, state.clipId, 0, loop, false, 0});
}

void RecordingMediaBackend::ShowVideoFrame(int playerId, double time, std::int64_t frame) {
    VideoState& state = video_[playerId];
    state.time = time;
    state.frame = frame;
    // Counts calls, so showing the same frame twice adds two.
    ++state.framesShown;
}

void RecordingMediaBackend::StopVideo(int playerId) {
    // Only the flag is cleared; the last clip, time and frame stay readable.
    video_[playerId].playing = false;
    Record({MediaEvent::Kind::VideoStop, playerId, "", 0, 0, false, false, 0});
}

std::vector<MediaEvent> RecordingMediaBackend::EventsFor(int target) const {
    std::vector<MediaEvent> found;
    for (const MediaEvent& e : events_) {
        if (e.target == target)
            found.push_back(e);
    }
    return found;
}

std::string RecordingMediaBackend::PlayingClip(int sourceId) const {
    const AudioState* state = Audio(sourceId);
    if (!state || !state->playing)
        return "";
    // A looping clip has no end of its own. The slack makes a 3-second clip count as over when
    // summed frame times reach only 2.9999999999.
    if (!state->settings.loop && Now() - state->started >= state->length - kSlack)
        return "";
    return state->clip;
}

std::vector<std::string> RecordingMediaBackend::PlayingOneShots(int sourceId) const {
    std::vector<std::string> names;
    if (const AudioState* state = Audio(sourceId)) {
        for (const OneShot& shot : state->oneShots) {
            if (Now() < shot.ends - kSlack)
                names.push_back(shot.clip);
        }
    }
    return names;
}

const RecordingMediaBackend::AudioState* RecordingMediaBackend::Audio(int sourceId) const {
    // Uses find because indexing would create a state for an id that never played.
    auto it = audio_.find(sourceId);
    return it == audio_.end() ? nullptr : &it->second;
}

std::string RecordingMediaBackend::PlayingVideo(int playerId) const {
    const VideoState* state = Video(playerId);
    // No length is checked, so a video counts as playing until StopVideo.
    return state && state->playing ? state->clip : "";
}

const RecordingMediaBackend::VideoState* RecordingMediaBackend::Video(int playerId) const {
    auto it = video_.find(playerId);
    return it == video_.end() ? nullptr : &it->second;
}

}  // namespace engine
