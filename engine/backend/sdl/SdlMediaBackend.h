#pragma once
// The device backend for a window: audio through SDL_mixer on the default output, video decoded with FFmpeg
// (VideoDecoder) for the renderer to show. Each source's clip plays on a mixer channel of its own and every
// one-shot on another, so stopping a source silences exactly its own sounds.
// Short clips (the ring, notifications) are converted once to the device's format and kept as mixer chunks.
// Long ones (AudioClip::kStreamedSeconds or more: a call's voice, a video's sound track) are streamed: their
// channel plays silence and its effect callback fills it from an SdlSoundStream, which the feeder's thread
// decodes and converts a block at a time, so a long sound costs a small buffer, not its whole length. A
// long sound that is muted is not decoded at all: it waits as a note of when it started, and when unmuted
// starts where it would be by then (and muting it again lets its stream go). A long sound that ends by itself
// lets its decoder and buffers go on the feeder's thread as soon as the mixer has played it out, and its
// channel is halted then, as a short clip's channel stops when its clip ends: through the main-thread queue
// in the next frame (without a queue, at the next call), so that no channel plays silence at rest. A
// source's clip is kept as that note of when it started, so that a loop turned on late starts it again where
// it would be. A damaged long sound ends with
// one error line, posted to the main-thread queue when one is given, else logged on the next call.
// Without an audio device audio is skipped (one warning line) and video still plays; a video that cannot be
// opened is one error line and a black backdrop.
// Usage:
//   MediaSystem::Of(runtime).SetBackend(
//       std::make_unique<SdlMediaBackend>(runtime.GetLog(), &runtime.GetMainThreadQueue()));
//   renderer.SetVideoSource([&] { return backend.CurrentVideoFrame(); });
//   renderer.SetVideoHandback([&](const VideoFrame& p) { backend.LetGoVideoFrame(p); },
//                             [&] { return backend.RestoreVideoFrame(); });
// Main thread only; the log and the queue must outlive it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlSoundStream.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/MediaBackend.h"

struct Mix_Chunk;

namespace engine {

class Log;
class MainThreadQueue;
class SoundFeeder;
class VideoDecoder;
struct VideoFrame;

class SdlMediaBackend final : public MediaBackend {
  public:
    explicit SdlMediaBackend(Log& log, MainThreadQueue* queue = nullptr);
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
    // A renderer's texture holds `picture` now (VideoDecoder::LetGo): its decoder may take the pixels back.
    void LetGoVideoFrame(const VideoFrame& picture);
    // The picture CurrentVideoFrame gives, with its pixels again, for a renderer that lost its copy of one
    // let go (VideoDecoder::Restore: the next picture, shown a little early).
    const VideoFrame* RestoreVideoFrame();
    // The decoder of a playing player (nullptr when it has none), for tests.
    VideoDecoder* Decoder(int playerId) const;
    // Long sounds streaming now (muted ones wait unopened and are not counted), for tests.
    int StreamingSounds() const;
    // Long sounds the feeder still decodes or holds buffers for, for tests.
    int FedSounds() const;
    // Mixer channels playing now, as the browser's loop counts them before it suspends the output, for tests.
    int PlayingChannels() const;

  private:
    // The decoder whose picture CurrentVideoFrame gives.
    VideoDecoder* ShownDecoder() const;

    struct Converted {
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    // What starting a long clip takes, kept without the clip.
    struct LongSound {
        AudioStreamOpener open;
        std::string name;
        std::int64_t frames = 0;
        double length = 0;
    };
    // A long sound of a source that is muted, not decoded.
    struct Held {
        int source = 0;
        std::shared_ptr<const LongSound> sound;
        bool oneShot = false;
        float volume = 1;
        bool loop = false;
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
        // Set while the channel streams a long sound.
        std::shared_ptr<const LongSound> sound;
        std::shared_ptr<SdlSoundStream> stream;
    };

    static bool IsLong(const AudioClip& clip);
    static std::shared_ptr<const LongSound> LongSoundOf(const AudioClip& clip);
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    // The clip's samples in the device's format; false (SDL_GetError says why) when they cannot be.
    bool Convert(const AudioClip& clip, std::vector<std::uint8_t>& out) const;
    void ReleaseSilentClips();
    bool IsPlaying(const Converted& converted) const;
    void StartChunk(int sourceId, const AudioClip& clip, bool oneShot, float volume, bool loop, bool mute);
    // Starts a long sound, or holds it while muted.
    void StartLong(const Held& what, bool mute);
    int FreeChannel();
    int StartChannel(Mix_Chunk* chunk, bool loop, float volume, bool mute);
    void SetVolume(int channel, float volume, bool mute);
    void HaltChannel(int channel);
    void Halt(int sourceId, bool oneShotsToo);
    // Main thread, at each call and once the feeder has dropped a sound: channels whose streamed sound has
    // ended are given back (a source's clip is kept as a note), and errors the feeder met are logged.
    void Tidy();
    // The feeder's thread, once sounds it fed have played out: their channels are given back in the next
    // frame.
    void OnSoundsEnded();
    void UpdateHeld(int sourceId, const AudioSettings& settings);
    // Not looping, and past its length.
    static bool Over(const Held& held, std::uint64_t now);

    Log& log_;
    MainThreadQueue* queue_;
    bool audioOpen_ = false;
    SdlSoundStream::Device device_;
    std::unordered_map<int, Converted> clips_;
    std::vector<Owner> owners_;
    std::vector<Held> held_;
    // What a streamed channel's chunk holds: silence, which its effect overwrites.
    std::vector<std::uint8_t> silence_;
    Mix_Chunk* silentChunk_ = nullptr;
    // Tasks posted to the queue reach the backend through it only while it lives.
    std::shared_ptr<SdlMediaBackend*> self_ = std::make_shared<SdlMediaBackend*>(this);
    std::unique_ptr<SoundFeeder> feeder_;
    std::mutex errorsMutex_;
    std::vector<std::string> errors_;

    std::map<int, std::unique_ptr<VideoDecoder>> videos_;
    // Players in the order they started, latest last.
    std::vector<int> videoOrder_;
};

}  // namespace engine
