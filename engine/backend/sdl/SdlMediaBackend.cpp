#include "engine/backend/sdl/SdlMediaBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/backend/sdl/AlsaErrorSilencer.h"
#include "engine/backend/sdl/SoundFeeder.h"
#include "engine/log/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
// Converted clips of at least this size are let go once silent.
constexpr std::size_t kKeptClipBytes = 512 * 1024;
// The silent chunk a streamed channel loops, which its effect overwrites.
constexpr std::size_t kSilenceBytes = 4096;
// How long a renderer that lost its copy of the shown picture waits for the next one: a picture of the
// packaged clips takes a few milliseconds to decode.
constexpr std::chrono::milliseconds kRestoreWait{100};

// When the pass of a loop under way at `now` began.
std::uint64_t PassStart(std::uint64_t startedMs, double length, std::uint64_t now) {
    const double passMs = length * 1000;
    if (passMs <= 0 || now <= startedMs)
        return startedMs;
    const double passes = std::floor(static_cast<double>(now - startedMs) / passMs);
    return startedMs + static_cast<std::uint64_t>(passes * passMs);
}
}  // namespace

SdlMediaBackend::SdlMediaBackend(Log& log, MainThreadQueue* queue) : log_(log), queue_(queue) {
    AlsaErrorSilencer::Install();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no audio: the sound system did not start (") + SDL_GetError() +
                     "); the app runs silent");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Warning(std::string("no audio: no sound device could be opened (") + Mix_GetError() +
                     "); the app runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audioOpen_ = true;
    Mix_QuerySpec(&device_.frequency, &device_.format, &device_.channels);
    owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device_.format) / 8) *
                                   static_cast<std::size_t>(device_.channels);
    silence_.assign(kSilenceBytes - kSilenceBytes % frameBytes,
                    SDL_AUDIO_ISSIGNED(device_.format) ? 0 : 0x80);
    silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
}

SdlMediaBackend::~SdlMediaBackend() {
    videos_.clear();
    if (!audioOpen_)
        return;
    // Halting takes every effect off its channel, so no stream is read from here on.
    Mix_HaltChannel(-1);
    feeder_.reset();
    Mix_CloseAudio();
    for (auto& [id, converted] : clips_)
        Mix_FreeChunk(converted.chunk);
    Mix_FreeChunk(silentChunk_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMediaBackend::IsLong(const AudioClip& clip) {
    return clip.IsStreamed() || clip.GetLength() >= AudioClip::kStreamedSeconds;
}

std::shared_ptr<const SdlMediaBackend::LongSound> SdlMediaBackend::LongSoundOf(const AudioClip& clip) {
    return std::make_shared<const LongSound>(
        LongSound{clip.StreamOpener(), clip.GetName(), clip.GetSampleCount(), clip.GetLength()});
}

Mix_Chunk* SdlMediaBackend::ChunkFor(const AudioClip& clip) {
    // Identity numbers are never reused, so a clip's conversion cannot be mistaken for another's.
    if (auto it = clips_.find(clip.GetInstanceId()); it != clips_.end())
        return it->second.chunk;
    ReleaseSilentClips();
    Converted& converted = clips_[clip.GetInstanceId()];
    const auto& samples = clip.GetData();
    if (samples.empty() || clip.GetChannels() <= 0 || clip.GetChannels() > 8 || clip.GetFrequency() <= 0)
        return nullptr;
    if (!Convert(clip, converted.bytes)) {
        log_.Error("audio clip '" + clip.GetName() +
                   "' cannot be converted for the sound device: " + SDL_GetError());
        converted.bytes = {};
        return nullptr;
    }
    // The chunk points into the kept bytes and does not own them.
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    return converted.chunk;
}

bool SdlMediaBackend::Convert(const AudioClip& clip, std::vector<std::uint8_t>& out) const {
    // Through a stream, a block at a time, into a buffer of the converted size: converting in place would
    // need room for the largest step of the conversion (several times the clip) for the whole run.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.GetChannels()), clip.GetFrequency(),
                           device_.format, static_cast<Uint8>(device_.channels), device_.frequency);
    if (!stream)
        return false;
    const auto& samples = clip.GetData();
    const std::size_t frames = samples.size() / static_cast<std::size_t>(clip.GetChannels());
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device_.format) / 8) *
                                   static_cast<std::size_t>(device_.channels);
    const auto expected =
        static_cast<std::size_t>(static_cast<double>(frames) * device_.frequency / clip.GetFrequency()) + 64;
    out.clear();
    out.reserve(expected * frameBytes);
    constexpr std::size_t kBlock = 16384;
    std::vector<std::uint8_t> block;
    const auto take = [&] {
        for (int available = SDL_AudioStreamAvailable(stream); available > 0;
             available = SDL_AudioStreamAvailable(stream)) {
            block.resize(static_cast<std::size_t>(available));
            const int got = SDL_AudioStreamGet(stream, block.data(), available);
            if (got <= 0)
                return got == 0;
            out.insert(out.end(), block.begin(), block.begin() + got);
        }
        return true;
    };
    bool ok = true;
    for (std::size_t at = 0; ok && at < samples.size(); at += kBlock) {
        const std::size_t count = std::min(kBlock, samples.size() - at);
        ok = SDL_AudioStreamPut(stream, samples.data() + at, static_cast<int>(count * sizeof(float))) == 0 &&
             take();
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0 && take();
    SDL_FreeAudioStream(stream);
    // Whole sample frames only.
    out.resize(out.size() - out.size() % frameBytes);
    return ok;
}

void SdlMediaBackend::ReleaseSilentClips() {
    // A large clip no channel plays any more is converted again if it comes back; short ones stay, as they
    // are played again and again.
    for (auto it = clips_.begin(); it != clips_.end();) {
        const Converted& converted = it->second;
        if (converted.bytes.size() < kKeptClipBytes || IsPlaying(converted)) {
            ++it;
            continue;
        }
        Mix_FreeChunk(converted.chunk);
        it = clips_.erase(it);
    }
}

bool SdlMediaBackend::IsPlaying(const Converted& converted) const {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == converted.chunk)
            return true;
    }
    return false;
}

int SdlMediaBackend::FreeChannel() {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!Mix_Playing(static_cast<int>(i)))
            return static_cast<int>(i);
    }
    // Every channel is busy: add as many again.
    const std::size_t had = owners_.size();
    owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(had) * 2)));
    return owners_.size() > had ? static_cast<int>(had) : -1;
}

int SdlMediaBackend::StartChannel(Mix_Chunk* chunk, bool loop, float volume, bool mute) {
    const int channel = FreeChannel();
    if (channel < 0) {
        log_.Warning(std::string("a sound could not be started: ") + Mix_GetError());
        return -1;
    }
    // Set before it plays, so no sound comes out at the channel's old volume.
    SetVolume(channel, volume, mute);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
        log_.Warning(std::string("a sound could not be started: ") + Mix_GetError());
        return -1;
    }
    return channel;
}

void SdlMediaBackend::SetVolume(int channel, float volume, bool mute) {
    const float level = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlMediaBackend::HaltChannel(int channel) {
    // Once halted the channel's effect is off it, so the mixer no longer reads its stream.
    Mix_HaltChannel(channel);
    Owner& owner = owners_[static_cast<std::size_t>(channel)];
    if (owner.stream && feeder_)
        feeder_->Remove(owner.stream.get());
    owner = Owner{};
}

void SdlMediaBackend::Halt(int sourceId, bool oneShotsToo) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        const Owner& owner = owners_[i];
        if (owner.source == sourceId && (!owner.oneShot || oneShotsToo))
            HaltChannel(static_cast<int>(i));
    }
}

bool SdlMediaBackend::Over(const Held& held, std::uint64_t now) {
    return !held.loop && static_cast<double>(now - held.startedMs) >= held.sound->length * 1000;
}

void SdlMediaBackend::Tidy() {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        const Owner& owner = owners_[i];
        if (!owner.stream || !owner.stream->Finished())
            continue;
        // A source's clip that played out is kept as a note, so that a loop turned on while the source still
        // counts it as playing starts it again where it would be. One whose loop was turned on just as its
        // end was being queued starts again at once.
        const bool keep = !owner.oneShot && !owner.stream->Failed();
        const bool again = keep && owner.loop && owner.stream->Heard();
        const Held held{owner.source, owner.sound, false, owner.volume, owner.loop, owner.startedMs};
        HaltChannel(static_cast<int>(i));
        if (again)
            StartLong(held, false);
        else if (keep && !held.loop)
            held_.push_back(held);
    }
    const std::uint64_t now = SDL_GetTicks64();
    std::erase_if(held_, [now](const Held& held) { return held.oneShot && Over(held, now); });
    std::vector<std::string> errors;
    {
        std::lock_guard lock(errorsMutex_);
        errors.swap(errors_);
    }
    for (const std::string& error : errors)
        log_.Error(error);
}

void SdlMediaBackend::OnSoundsEnded() {
    if (!queue_)
        return;
    queue_->Post([self = std::weak_ptr<SdlMediaBackend*>(self_)] {
        if (const auto backend = self.lock())
            (*backend)->Tidy();
    });
}

void SdlMediaBackend::StartChunk(int sourceId, const AudioClip& clip, bool oneShot, float volume, bool loop,
                                 bool mute) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    const int channel = StartChannel(chunk, loop, volume, mute);
    if (channel < 0)
        return;
    owners_[static_cast<std::size_t>(channel)] =
        Owner{sourceId, oneShot, volume, loop, clip.GetLength(), SDL_GetTicks64(), nullptr, nullptr};
}

void SdlMediaBackend::StartLong(const Held& what, bool mute) {
    if (mute) {
        held_.push_back(what);
        return;
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        log_.Warning(std::string("a sound could not be started: ") + Mix_GetError());
        return;
    }
    auto stream =
        std::make_shared<SdlSoundStream>(what.sound->open, what.sound->name, device_, what.sound->frames,
                                         what.loop, static_cast<std::int64_t>(what.startedMs));
    // The channel loops silence, which the stream's effect replaces with the sound.
    SetVolume(channel, what.volume, false);
    if (Mix_PlayChannel(channel, silentChunk_, -1) != channel ||
        Mix_RegisterEffect(channel, &SdlSoundStream::Effect, nullptr, stream.get()) == 0) {
        Mix_HaltChannel(channel);
        log_.Warning("sound '" + what.sound->name + "' could not be started: " + Mix_GetError());
        return;
    }
    if (!feeder_) {
        feeder_ = std::make_unique<SoundFeeder>(
            [this](const std::string& error) {
                if (queue_) {
                    queue_->Post([&log = log_, error] { log.Error(error); });
                    return;
                }
                std::lock_guard lock(errorsMutex_);
                errors_.push_back(error);
            },
            [this] { OnSoundsEnded(); });
    }
    feeder_->Add(stream);
    owners_[static_cast<std::size_t>(channel)] =
        Owner{what.source,        what.oneShot,   what.volume, what.loop,
              what.sound->length, what.startedMs, what.sound,  std::move(stream)};
}

void SdlMediaBackend::PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) {
    if (!audioOpen_)
        return;
    Tidy();
    Halt(sourceId, false);
    std::erase_if(held_, [sourceId](const Held& held) { return held.source == sourceId && !held.oneShot; });
    if (IsLong(clip)) {
        StartLong(Held{sourceId, LongSoundOf(clip), false, settings.volume, settings.loop, SDL_GetTicks64()},
                  settings.mute);
        return;
    }
    StartChunk(sourceId, clip, false, settings.volume, settings.loop, settings.mute);
}

void SdlMediaBackend::PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) {
    if (!audioOpen_)
        return;
    Tidy();
    if (IsLong(clip)) {
        StartLong(Held{sourceId, LongSoundOf(clip), true, volume, false, SDL_GetTicks64()}, mute);
        return;
    }
    StartChunk(sourceId, clip, true, volume, false, mute);
}

void SdlMediaBackend::UpdateHeld(int sourceId, const AudioSettings& settings) {
    const std::uint64_t now = SDL_GetTicks64();
    std::vector<Held> unmuted;
    for (auto it = held_.begin(); it != held_.end();) {
        Held& held = *it;
        if (held.source != sourceId) {
            ++it;
            continue;
        }
        if (!held.oneShot) {
            // Out of a loop the pass under way is the last, as the source counts it.
            if (held.loop && !settings.loop)
                held.startedMs = PassStart(held.startedMs, held.sound->length, now);
            held.loop = settings.loop;
            held.volume = settings.volume;
        }
        // One that is over waits for its loop to be turned on, or for its source to play or stop.
        if (settings.mute || Over(held, now)) {
            ++it;
            continue;
        }
        unmuted.push_back(held);
        it = held_.erase(it);
    }
    for (const Held& held : unmuted)
        StartLong(held, false);
}

void SdlMediaBackend::UpdateAudio(int sourceId, const AudioSettings& settings) {
    if (!audioOpen_)
        return;
    Tidy();
    UpdateHeld(sourceId, settings);
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        Owner& owner = owners_[i];
        const int channel = static_cast<int>(i);
        if (owner.source != sourceId || !Mix_Playing(channel))
            continue;
        if (owner.stream) {
            bool reopen = false;
            if (!owner.oneShot) {
                if (owner.loop && !settings.loop)
                    owner.startedMs = PassStart(owner.startedMs, owner.length, SDL_GetTicks64());
                if (owner.loop != settings.loop)
                    owner.stream->SetLoop(settings.loop);
                // Turned on once its last block was queued: the stream has let its decoder go, so the loop
                // opens it again where it would be by now.
                reopen = settings.loop && !owner.loop && owner.stream->AllQueued();
                owner.volume = settings.volume;
                owner.loop = settings.loop;
            }
            if (settings.mute || reopen) {
                // A muted long sound lets its stream go and waits as a note of when it started; a reopened
                // one starts from that note at once.
                const Held held{sourceId,     owner.sound, owner.oneShot,
                                owner.volume, owner.loop,  owner.startedMs};
                HaltChannel(channel);
                if (settings.mute)
                    held_.push_back(held);
                else
                    StartLong(held, false);
            } else {
                SetVolume(channel, owner.volume, false);
            }
            continue;
        }
        if (owner.oneShot) {
            // A one-shot keeps the volume it started with; only muting reaches it.
            SetVolume(channel, owner.volume, settings.mute);
            continue;
        }
        owner.volume = settings.volume;
        SetVolume(channel, settings.volume, settings.mute);
        if (owner.loop && !settings.loop && owner.length > 0) {
            // The pass under way plays out, as the source counts it.
            const double elapsed = static_cast<double>(SDL_GetTicks64() - owner.startedMs) / 1000.0;
            const double left = owner.length - std::fmod(elapsed, owner.length);
            Mix_ExpireChannel(channel, std::max(1, static_cast<int>(std::lround(left * 1000))));
        } else if (!owner.loop && settings.loop) {
            // The mixer cannot make a playing sound repeat; an expiry set earlier is at least called off.
            Mix_ExpireChannel(channel, 0);
        }
        owner.loop = settings.loop;
    }
}

void SdlMediaBackend::StopAudio(int sourceId) {
    std::erase_if(held_, [sourceId](const Held& held) { return held.source == sourceId; });
    if (!audioOpen_)
        return;
    Halt(sourceId, true);
    Tidy();
}

int SdlMediaBackend::StreamingSounds() const {
    int count = 0;
    for (std::size_t i = 0; i < owners_.size(); ++i)
        count += owners_[i].stream && Mix_Playing(static_cast<int>(i)) ? 1 : 0;
    return count;
}

int SdlMediaBackend::FedSounds() const {
    return feeder_ ? static_cast<int>(feeder_->Count()) : 0;
}

int SdlMediaBackend::PlayingChannels() const {
    return audioOpen_ ? Mix_Playing(-1) : 0;
}

void SdlMediaBackend::PlayVideo(int playerId, const VideoClip& clip, bool loop) {
    StopVideo(playerId);
    try {
        std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(clip.GetFilePath(), loop);
        videos_[playerId] = std::move(decoder);
        videoOrder_.push_back(playerId);
    } catch (const std::exception& e) {
        videos_.erase(playerId);
        log_.Error("video '" + clip.GetName() + "' cannot be played: " + e.what());
    }
}

void SdlMediaBackend::ShowVideoFrame(int playerId, double time, std::int64_t) {
    if (audioOpen_)
        Tidy();
    auto it = videos_.find(playerId);
    if (it == videos_.end())
        return;
    it->second->FrameAt(time);
    if (const std::string error = it->second->TakeError(); !error.empty())
        log_.Error("video: " + error);
}

void SdlMediaBackend::StopVideo(int playerId) {
    videos_.erase(playerId);
    std::erase(videoOrder_, playerId);
}

VideoDecoder* SdlMediaBackend::ShownDecoder() const {
    for (auto it = videoOrder_.rbegin(); it != videoOrder_.rend(); ++it) {
        if (VideoDecoder* decoder = videos_.at(*it).get(); decoder->Current())
            return decoder;
    }
    return nullptr;
}

const VideoFrame* SdlMediaBackend::CurrentVideoFrame() const {
    const VideoDecoder* decoder = ShownDecoder();
    return decoder ? decoder->Current() : nullptr;
}

void SdlMediaBackend::LetGoVideoFrame(const VideoFrame& picture) {
    for (const auto& [id, decoder] : videos_) {
        if (decoder->Current() == &picture)
            decoder->LetGo(picture.serial);
    }
}

const VideoFrame* SdlMediaBackend::RestoreVideoFrame() {
    VideoDecoder* decoder = ShownDecoder();
    return decoder ? decoder->Restore(kRestoreWait) : nullptr;
}

VideoDecoder* SdlMediaBackend::Decoder(int playerId) const {
    auto it = videos_.find(playerId);
    return it == videos_.end() ? nullptr : it->second.get();
}

}  // namespace engine
