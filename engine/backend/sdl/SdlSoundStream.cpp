#include "engine/backend/sdl/SdlSoundStream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Error.h"
#include "engine/media/AudioStream.h"

namespace engine {

namespace {
// Sample frames of the sound decoded at a time: under 0.1 s at 44.1 kHz.
constexpr std::size_t kBlockFrames = 4096;
// Converted bytes moved into the ring at a time.
constexpr std::size_t kMoveBytes = 16 * 1024;
}  // namespace

SdlSoundStream::SdlSoundStream(AudioStreamOpener open, std::string name, const Device& device,
                               std::int64_t frames, bool loop, std::int64_t startedMs)
    : open_(std::move(open)),
      name_(std::move(name)),
      device_(device),
      frames_(frames),
      startedMs_(startedMs),
      ring_(kRingBytes),
      loop_(loop) {}

SdlSoundStream::~SdlSoundStream() {
    if (convert_)
        SDL_FreeAudioStream(convert_);
}

std::size_t SdlSoundStream::FrameBytes() const {
    return static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device_.format) / 8) *
           static_cast<std::size_t>(device_.channels);
}

void SdlSoundStream::Open() {
    sound_ = open_();
    const int channels = sound_->Channels();
    const int rate = sound_->Frequency();
    if (channels <= 0 || channels > 8 || rate <= 0)
        throw FormatError("the sound has " + std::to_string(channels) + " channels, which cannot be played");
    convert_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, device_.format,
                                  static_cast<Uint8>(device_.channels), device_.frequency);
    if (!convert_)
        throw FormatError(std::string("it cannot be converted for the sound device: ") + SDL_GetError());
    block_.resize(kBlockFrames * static_cast<std::size_t>(channels));
    converted_.resize(kMoveBytes / FrameBytes() * FrameBytes());
    // Where it would be by now, had it started at startedMs_.
    const auto now = static_cast<std::int64_t>(SDL_GetTicks64());
    std::int64_t at = std::max<std::int64_t>(0, now - startedMs_) * rate / 1000;
    if (loop_ && frames_ > 0) {
        at %= frames_;
    } else if (frames_ > 0 && at >= frames_) {
        allQueued_ = true;
        Close();
        return;
    }
    if (at > 0)
        sound_->Seek(at);
}

void SdlSoundStream::Close() {
    sound_.reset();
    if (convert_)
        SDL_FreeAudioStream(convert_);
    convert_ = nullptr;
    std::vector<float>().swap(block_);
    std::vector<std::uint8_t>().swap(converted_);
}

bool SdlSoundStream::Decode() {
    const int channels = sound_->Channels();
    const std::size_t got = sound_->Read(block_);
    if (got > 0) {
        const auto bytes = static_cast<int>(got * static_cast<std::size_t>(channels) * sizeof(float));
        if (SDL_AudioStreamPut(convert_, block_.data(), bytes) != 0)
            throw FormatError(std::string("converting it failed: ") + SDL_GetError());
        fed_ += static_cast<std::int64_t>(got);
        passFed_ += static_cast<std::int64_t>(got);
        return true;
    }
    // The end of a pass. A loop goes on through the same converter, so the seam is resampled as one.
    if (loop_ && passFed_ > 0) {
        sound_->Seek(0);
        passFed_ = 0;
        const std::int64_t wrap = fed_ * device_.frequency / sound_->Frequency();
        wrapAt_ = wrap;
        // Turned off while the new pass was being queued: the new pass is cut.
        if (!loop_)
            endAt_ = wrap;
        return true;
    }
    if (SDL_AudioStreamFlush(convert_) != 0)
        throw FormatError(std::string("converting it failed: ") + SDL_GetError());
    flushed_ = true;
    return false;
}

std::string SdlSoundStream::Fill() {
    if (drained_.load(std::memory_order_acquire)) {
        // Played out, failed or cut (a loop turned off mid-way): nothing of it is needed any more.
        Close();
        ring_.Release();
        return {};
    }
    if (failed_ || allQueued_)
        return {};
    try {
        if (!sound_) {
            Open();
            if (allQueued_)
                return {};
        }
        const std::size_t frame = FrameBytes();
        for (;;) {
            const std::size_t room = std::min(ring_.Free(), converted_.size()) / frame * frame;
            if (room == 0)
                break;
            const int waiting = SDL_AudioStreamAvailable(convert_);
            if (waiting > 0) {
                const int got = SDL_AudioStreamGet(
                    convert_, converted_.data(),
                    static_cast<int>(std::min<std::size_t>(room, static_cast<std::size_t>(waiting))));
                if (got < 0)
                    throw FormatError(std::string("converting it failed: ") + SDL_GetError());
                if (got == 0)
                    break;
                ring_.Write(converted_.data(), static_cast<std::size_t>(got));
                continue;
            }
            if (flushed_) {
                allQueued_ = true;
                Close();
                break;
            }
            Decode();
        }
    } catch (const std::exception& e) {
        failed_ = true;
        Close();
        return "sound '" + name_ + "' stopped: " + e.what();
    }
    return {};
}

void SdlSoundStream::SetLoop(bool loop) {
    if (!loop) {
        loop_ = false;
        // A next pass already queued but not yet heard is cut.
        if (const std::int64_t wrap = wrapAt_; wrap > played_)
            endAt_ = wrap;
        return;
    }
    endAt_ = kNever;
    loop_ = true;
}

bool SdlSoundStream::Finished() const {
    return failed_ || drained_ || (allQueued_ && ring_.Available() == 0) || played_ >= endAt_;
}

void SdlSoundStream::Effect(int, void* stream, int len, void* self) {
    static_cast<SdlSoundStream*>(self)->Mix(static_cast<std::uint8_t*>(stream),
                                            static_cast<std::size_t>(len));
}

void SdlSoundStream::Mix(std::uint8_t* out, std::size_t len) {
    const std::size_t frame = FrameBytes();
    std::size_t got = 0;
    // Only this thread sets it.
    if (!drained_.load(std::memory_order_relaxed)) {
        const std::int64_t end = endAt_;
        // allQueued_ is set after the ring's last write, so an empty ring then is the sound's end.
        if (failed_ || played_ >= end || (allQueued_ && ring_.Available() == 0)) {
            drained_.store(true, std::memory_order_release);
        } else {
            std::size_t wanted = len;
            if (end != kNever)
                wanted = std::min(wanted, static_cast<std::size_t>(end - played_) * frame);
            got = ring_.Read(out, wanted / frame * frame);
            played_ += static_cast<std::int64_t>(got / frame);
        }
    }
    // What the ring does not have is silence: before the sound opens, after it ends.
    std::memset(out + got, SDL_AUDIO_ISSIGNED(device_.format) ? 0 : 0x80, len - got);
}

}  // namespace engine
