#pragma once
// The device backend for a window: audio through SDL_mixer on the default output, video decoded with FFmpeg
// (VideoDecoder) for the renderer to show. Each source's clip plays on a mixer channel of its own and every
// one-shot on another, so stopping a source silences exactly its own sounds. Clips are converted once to the
// device's format; short ones are kept for the run, long ones (a call's voice, a video's sound track) only
// while a channel plays them. A long clip started muted (a backdrop's sound track) is not converted until it
// is unmuted, and then starts where it would be by then; so its source must keep the clip alive while it
// plays it, as players and sources do. Without an audio device audio is skipped (one warning line) and video
// still plays; a video that cannot be opened is one error line and a black backdrop.
// Usage:
//   MediaSystem::Of(runtime).SetBackend(std::make_unique<SdlMediaBackend>(runtime.GetLog()));
//   renderer.SetVideoSource([&] { return backend.CurrentVideoFrame(); });
// Main thread only; the log must outlive it.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/media/MediaBackend.h"

struct Mix_Chunk;

namespace engine {

class Log;
class VideoDecoder;
struct VideoFrame;

class SdlMediaBackend final : public MediaBackend {
  public:
    explicit SdlMediaBackend(Log& log);
    ~SdlMediaBackend() override;
    SdlMediaBackend(const SdlMediaBackend&) = delete;
    SdlMediaBackend& operator=(const SdlMediaBackend&) = delete;

    bool HasAudio() const { return audioOpen_; }

    void PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) override;
    void PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) override;
    void UpdateAudio(int sourceId, const AudioSettings& settings) override;
    void StopAudio(int sourceId) override;

    void PlayVideo(int playerId, const VideoClip& clip, bool loop) override;
    void ShowVideoFrame(int playerId, double time, std::int64_t frame) override;
    void StopVideo(int playerId) override;

    // The picture of the player started last that still plays; nullptr when none shows anything.
    const VideoFrame* CurrentVideoFrame() const;
    // The decoder of a playing player (nullptr when it has none), for tests.
    VideoDecoder* Decoder(int playerId) const;

  private:
    struct Converted {
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
        // Chunks over the later part of the bytes, for clips started part-way; freed with the bytes.
        std::vector<Mix_Chunk*> parts;
    };
    // A long clip started muted, not converted yet.
    struct Held {
        const AudioClip* clip = nullptr;
        AudioSettings settings;
        std::uint64_t startedMs = 0;
    };
    // Who a mixer channel was last given to; a channel that finished keeps its owner until it is given again.
    struct Owner {
        int source = 0;
        bool oneShot = false;
        float volume = 1;
        bool loop = false;
        double length = 0;
        std::uint64_t startedMs = 0;
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    // The clip's samples in the device's format; false (SDL_GetError says why) when they cannot be.
    bool Convert(const AudioClip& clip, std::vector<std::uint8_t>& out) const;
    void ReleaseSilentClips();
    bool IsPlaying(const Converted& converted) const;
    bool IsLong(const AudioClip& clip) const;
    // Starts `clip` on the source; `partWay`, where it would be had it started at `startedMs`.
    void StartAt(int sourceId, const AudioClip& clip, const AudioSettings& settings, std::uint64_t startedMs,
                 bool partWay);
    int StartChannel(Mix_Chunk* chunk, bool loop);
    void SetVolume(int channel, float volume, bool mute);
    void Halt(int sourceId, bool oneShotsToo);

    Log& log_;
    bool audioOpen_ = false;
    int deviceFrequency_ = 0;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::unordered_map<int, Converted> clips_;
    std::vector<Owner> owners_;
    std::unordered_map<int, Held> held_;

    std::map<int, std::unique_ptr<VideoDecoder>> videos_;
    // Players in the order they started, latest last.
    std::vector<int> videoOrder_;
};

}  // namespace engine
