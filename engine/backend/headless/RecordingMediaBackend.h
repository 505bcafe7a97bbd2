#pragma once
// The headless backend: plays nothing, records every call and keeps what each source and player is doing, so
// tests and the driver can ask "what is playing on this source". A clip that is not looping counts as ended
// once its length has passed in unscaled time, as it would on a device.
// Usage:
//   auto* rec = RecordingMediaBackend::Of(runtime);   // nullptr while a device backend plays
//   rec->PlayingClip(source.GetInstanceId());   // "ring", or "" when silent
//   for (const MediaEvent& e : rec->Events()) std::cout << e.ToString() << "\n";

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/MediaBackend.h"
#include "engine/media/MediaEvent.h"

namespace engine {

class Runtime;
class Time;

class RecordingMediaBackend final : public MediaBackend {
  public:
    struct OneShot {
        std::string clip;
        float volume = 0;
        double ends = 0;
    };
    struct AudioState {
        std::string clip;
        int clipId = 0;
        double length = 0;
        double started = 0;
        bool playing = false;
        AudioSettings settings;
        std::vector<OneShot> oneShots;
    };
    struct VideoState {
        std::string clip;
        int clipId = 0;
        bool loop = false;
        bool playing = false;
        double time = 0;
        std::int64_t frame = 0;
        // Frames shown since the last PlayVideo.
        std::int64_t framesShown = 0;
        // Counts the PlayVideo calls of all players (1 for the first): the highest number started last.
        std::int64_t playOrder = 0;
    };

    explicit RecordingMediaBackend(const Time& time) : time_(time) {}

    // The runtime's media backend when it is the recorder; nullptr when a device backend plays.
    static RecordingMediaBackend* Of(Runtime& runtime);

    void PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) override;
    void PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) override;
    void UpdateAudio(int sourceId, const AudioSettings& settings) override;
    void StopAudio(int sourceId) override;
    void PlayVideo(int playerId, const VideoClip& clip, bool loop) override;
    void ShowVideoFrame(int playerId, double time, std::int64_t frame) override;
    void StopVideo(int playerId) override;

    const std::vector<MediaEvent>& Events() const { return events_; }
    std::vector<MediaEvent> EventsFor(int target) const;
    void ClearEvents() {
        events_.clear();
        dropped_ = 0;
    }
    // A headless player may run for hours: with a limit the record keeps at least the newest `limit` events
    // and at most twice as many, dropping the oldest in bulk so that recording stays cheap. 0 (the default)
    // keeps every event.
    void SetEventLimit(std::size_t limit) { limit_ = limit; }
    // How many of the oldest events were dropped for the limit since the start (or ClearEvents): Events()[0]
    // is event number EventsDropped() of the whole record, counting from 0.
    std::size_t EventsDropped() const { return dropped_; }

    // The name of the clip the source is playing now (not its one-shots); empty when none.
    std::string PlayingClip(int sourceId) const;
    // The one-shots still sounding on the source, oldest first.
    std::vector<std::string> PlayingOneShots(int sourceId) const;
    // nullptr when the source was never asked anything.
    const AudioState* Audio(int sourceId) const;

    // The clip the player is showing; empty when stopped.
    std::string PlayingVideo(int playerId) const;
    const VideoState* Video(int playerId) const;

  private:
    void Record(MediaEvent event);
    double Now() const;

    const Time& time_;
    std::vector<MediaEvent> events_;
    std::size_t limit_ = 0;
    std::size_t dropped_ = 0;
    std::int64_t videoPlays_ = 0;
    std::unordered_map<int, AudioState> audio_;
    std::unordered_map<int, VideoState> video_;
};

}  // namespace engine
