#pragma once
// What audio sources and video players ask of the platform. Sources and players are known by their
// component's identity number. The components keep the playback clock (engine unscaled time), so a backend
// only has to start, update, stop and show what it is told; it never calls back.
// The runtime's MediaSystem holds the backend in use: the installed default (MediaPlayback: the headless
// recorder) until a window puts a device-backed one in.

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
class Runtime;
class VideoClip;

struct AudioSettings {
    float volume = 1;
    bool loop = false;
    bool mute = false;
};

class MediaBackend {
  public:
    virtual ~MediaBackend() = default;

    // Starts `clip` on the source from its beginning, replacing what the source was playing (one-shots go
    // on).
    virtual void PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) = 0;
    // Plays `clip` once on top of whatever the source plays, at `volume` (already scaled by the source's).
    virtual void PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) = 0;
    // The source's volume, loop or mute changed while it plays.
    virtual void UpdateAudio(int sourceId, const AudioSettings& settings) = 0;
    // Silences the source: its clip and its one-shots.
    virtual void StopAudio(int sourceId) = 0;

    // Starts `clip` on the player from its first frame.
    virtual void PlayVideo(int playerId, const VideoClip& clip, bool loop) = 0;
    // The frame due now: `time` seconds into the clip.
    virtual void ShowVideoFrame(int playerId, double time, std::int64_t frame) = 0;
    virtual void StopVideo(int playerId) = 0;
};

// The backend every runtime's media starts on, installed through BackendSlot (the headless backend's
// recorder).
struct MediaPlayback {
    static constexpr const char* kKind = "media";
    std::unique_ptr<MediaBackend> (*make)(Runtime& runtime) = nullptr;
};

}  // namespace engine
