#include "engine/backend/sdl/SdlMediaBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/backend/sdl/AlsaErrorSilencer.h"
#include "engine/log/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
// Converted clips of at least this size (about three seconds of the device's sound) are let go once silent.
constexpr std::size_t kKeptClipBytes = 512 * 1024;
}  // namespace

SdlMediaBackend::SdlMediaBackend(Log& log) : log_(log) {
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
    Mix_QuerySpec(&deviceFrequency_, &deviceFormat_, &deviceChannels_);
    owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
}

SdlMediaBackend::~SdlMediaBackend() {
    videos_.clear();
    if (!audioOpen_)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [id, converted] : clips_) {
        for (Mix_Chunk* part : converted.parts)
            Mix_FreeChunk(part);
        Mix_FreeChunk(converted.chunk);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
                           deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceFrequency_);
    if (!stream)
        return false;
    const auto& samples = clip.GetData();
    const std::size_t frames = samples.size() / static_cast<std::size_t>(clip.GetChannels());
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(deviceFormat_) / 8) *
                                   static_cast<std::size_t>(deviceChannels_);
    const auto expected =
        static_cast<std::size_t>(static_cast<double>(frames) * deviceFrequency_ / clip.GetFrequency()) + 64;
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
    // A long clip no channel plays any more (a call's voice, a video's sound track) is converted again if it
    // comes back; short ones stay, as they are played again and again.
    for (auto it = clips_.begin(); it != clips_.end();) {
        const Converted& converted = it->second;
        if (converted.bytes.size() < kKeptClipBytes || IsPlaying(converted)) {
            ++it;
            continue;
        }
        for (Mix_Chunk* part : converted.parts)
            Mix_FreeChunk(part);
        Mix_FreeChunk(converted.chunk);
        it = clips_.erase(it);
    }
}

bool SdlMediaBackend::IsPlaying(const Converted& converted) const {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        const int channel = static_cast<int>(i);
        if (!Mix_Playing(channel))
            continue;
        const Mix_Chunk* playing = Mix_GetChunk(channel);
        if (playing == converted.chunk ||
            std::find(converted.parts.begin(), converted.parts.end(), playing) != converted.parts.end())
            return true;
    }
    return false;
}

bool SdlMediaBackend::IsLong(const AudioClip& clip) const {
    const double bytesPerSecond =
        static_cast<double>(deviceFrequency_) * deviceChannels_ * (SDL_AUDIO_BITSIZE(deviceFormat_) / 8);
    return clip.GetLength() * bytesPerSecond >= static_cast<double>(kKeptClipBytes);
}

int SdlMediaBackend::StartChannel(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: add as many again.
        owners_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(owners_.size()) * 2)));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= owners_.size()) {
        log_.Warning(std::string("a sound could not be started: ") + Mix_GetError());
        return -1;
    }
    return channel;
}

void SdlMediaBackend::SetVolume(int channel, float volume, bool mute) {
    const float level = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void SdlMediaBackend::Halt(int sourceId, bool oneShotsToo) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        Owner& owner = owners_[i];
        if (owner.source != sourceId || (owner.oneShot && !oneShotsToo))
            continue;
        Mix_HaltChannel(static_cast<int>(i));
        owner = Owner{};
    }
}

void SdlMediaBackend::PlayAudio(int sourceId, const AudioClip& clip, const AudioSettings& settings) {
    if (!audioOpen_)
        return;
    Halt(sourceId, false);
    held_.erase(sourceId);
    // Nothing of a muted long clip is heard, so it waits unconverted; a looping one starts at once, as a
    // pass would have to be rebuilt to start part-way.
    if (settings.mute && !settings.loop && IsLong(clip)) {
        held_[sourceId] = Held{&clip, settings, SDL_GetTicks64()};
        return;
    }
    StartAt(sourceId, clip, settings, SDL_GetTicks64(), false);
}

void SdlMediaBackend::StartAt(int sourceId, const AudioClip& clip, const AudioSettings& settings,
                              std::uint64_t startedMs, bool partWay) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    const std::uint64_t now = SDL_GetTicks64();
    if (partWay && now > startedMs) {
        // Part-way: from the sample frame where the clip is by now, or not at all once it has ended.
        Converted& converted = clips_[clip.GetInstanceId()];
        const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(deviceFormat_) / 8) *
                                       static_cast<std::size_t>(deviceChannels_);
        const std::size_t skip =
            static_cast<std::size_t>((now - startedMs) * static_cast<std::uint64_t>(deviceFrequency_) /
                                     1000) *
            frameBytes;
        if (skip >= converted.bytes.size())
            return;
        chunk = Mix_QuickLoad_RAW(converted.bytes.data() + skip,
                                  static_cast<Uint32>(converted.bytes.size() - skip));
        if (!chunk)
            return;
        converted.parts.push_back(chunk);
    }
    const int channel = StartChannel(chunk, settings.loop);
    if (channel < 0)
        return;
    // Set before the mixer's next pass, so no sound comes out at the channel's old volume.
    SetVolume(channel, settings.volume, settings.mute);
    owners_[static_cast<std::size_t>(channel)] =
        Owner{sourceId, false, settings.volume, settings.loop, clip.GetLength(), startedMs};
}

void SdlMediaBackend::PlayOneShot(int sourceId, const AudioClip& clip, float volume, bool mute) {
    if (!audioOpen_)
        return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    const int channel = StartChannel(chunk, false);
    if (channel < 0)
        return;
    SetVolume(channel, volume, mute);
    owners_[static_cast<std::size_t>(channel)] =
        Owner{sourceId, true, volume, false, clip.GetLength(), SDL_GetTicks64()};
}

void SdlMediaBackend::UpdateAudio(int sourceId, const AudioSettings& settings) {
    if (!audioOpen_)
        return;
    if (auto it = held_.find(sourceId); it != held_.end()) {
        if (settings.mute && !settings.loop) {
            it->second.settings = settings;
            return;
        }
        const Held held = it->second;
        held_.erase(it);
        StartAt(sourceId, *held.clip, settings, held.startedMs, true);
        return;
    }
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        Owner& owner = owners_[i];
        const int channel = static_cast<int>(i);
        if (owner.source != sourceId || !Mix_Playing(channel))
            continue;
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
    held_.erase(sourceId);
    if (audioOpen_)
        Halt(sourceId, true);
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

const VideoFrame* SdlMediaBackend::CurrentVideoFrame() const {
    for (auto it = videoOrder_.rbegin(); it != videoOrder_.rend(); ++it) {
        if (const VideoFrame* picture = videos_.at(*it)->Current())
            return picture;
    }
    return nullptr;
}

VideoDecoder* SdlMediaBackend::Decoder(int playerId) const {
    auto it = videos_.find(playerId);
    return it == videos_.end() ? nullptr : it->second.get();
}

}  // namespace engine
