#pragma once
// One long sound playing on a mixer channel, streamed: the sound feeder's thread opens it, decodes a block
// at a time and converts it to the device's format into a ring of about three quarters of a second; the
// mixer's effect callback for the channel copies the ring out on the audio thread (silence if the ring runs
// dry), so neither decoding nor a file is ever touched there or in a frame. It starts where it would be had
// it started at `startedMs` (it may open late, or be unmuted part-way), loops seamlessly by going on from
// the start without flushing the converter, and a damaged sound ends it: Fill gives its error text once.
// Once the last block is queued the decoder and converter are let go; once the effect has played out what
// the ring held (or the sound failed or was cut) it reads the ring no more and says so (Spent), and the next
// Fill lets the ring go too: an ended sound costs next to nothing while its channel waits to be given back.
// Main thread: construction, SetLoop, Finished, AllQueued, Failed. Feeder thread: Fill, Spent. Audio
// thread: Effect.

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SampleRing.h"
#include "engine/media/AudioDecoder.h"

namespace engine {

class AudioStream;

class SdlSoundStream {
  public:
    // What the mixer plays: its sample rate, SDL format and channel count.
    struct Device {
        int frequency = 0;
        std::uint16_t format = 0;
        int channels = 0;
    };
    static constexpr std::size_t kRingBytes = 128 * 1024;

    // `frames` is the sound's length in its own sample frames; `startedMs` is on SDL_GetTicks64's clock.
    SdlSoundStream(AudioStreamOpener open, std::string name, const Device& device, std::int64_t frames,
                   bool loop, std::int64_t startedMs);
    ~SdlSoundStream();
    SdlSoundStream(const SdlSoundStream&) = delete;
    SdlSoundStream& operator=(const SdlSoundStream&) = delete;

    // Tops the ring up. Returns an error text the first time the sound fails, else "".
    std::string Fill();
    // Over, and the effect reads the ring no more: the feeder can drop the sound (Fill has let the ring go).
    bool Spent() const { return drained_.load(std::memory_order_acquire); }
    // The mixer's effect callback: the channel's next `len` bytes.
    static void Effect(int channel, void* stream, int len, void* self);
    // Off: the pass under way plays out and the sound ends with it. On again before its last block is
    // decoded: it goes on.
    void SetLoop(bool loop);
    // Played out, failed or never started (not looping and already over by the time it opened).
    bool Finished() const;
    // Everything there is to hear has been queued (the sound ends unless a loop starts it again), and it did
    // not fail.
    bool AllQueued() const { return allQueued_ && !failed_; }
    bool Failed() const { return failed_; }
    // Some of it has come out of the mixer.
    bool Heard() const { return played_ > 0; }
    // Bytes the ring holds room for: 0 once let go. On the thread that fills it.
    std::size_t RingCapacity() const { return ring_.Capacity(); }
    const std::string& Name() const { return name_; }

  private:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    void Open();
    // Lets the decoder, the converter and their buffers go once nothing more will be decoded.
    void Close();
    // Feeds the converter one block of the sound; false once the sound has ended (not looping).
    bool Decode();
    void Mix(std::uint8_t* out, std::size_t len);
    std::size_t FrameBytes() const;

    AudioStreamOpener open_;
    std::string name_;
    Device device_;
    std::int64_t frames_;
    std::int64_t startedMs_;

    // Feeder thread only.
    std::unique_ptr<AudioStream> sound_;
    SDL_AudioStream* convert_ = nullptr;
    std::vector<float> block_;
    std::vector<std::uint8_t> converted_;
    // The sound's frames given to the converter since it opened, and in the pass under way.
    std::int64_t fed_ = 0;
    std::int64_t passFed_ = 0;
    bool flushed_ = false;

    SampleRing ring_;
    std::atomic<bool> loop_;
    std::atomic<bool> failed_{false};
    // Everything left to hear is in the ring.
    std::atomic<bool> allQueued_{false};
    // In device frames written out by the effect: how many so far, where the latest pass began, and where the
    // sound is to stop (a loop turned off).
    std::atomic<std::int64_t> played_{0};
    std::atomic<std::int64_t> wrapAt_{-1};
    std::atomic<std::int64_t> endAt_{kNever};
    // Set by the effect alone, once it will never read the ring again.
    std::atomic<bool> drained_{false};
};

}  // namespace engine
