#pragma once
// What a decoding backend provides to the media layer (FFmpeg in engine/backend/ffmpeg), installed by the
// player through BackendSlot: whole audio streams decoded into samples, a video file's headers read, and
// video decoders opened; and, where the backend can, a sound's headers read and the sound opened to be
// decoded a block at a time (long sounds are then streamed instead of held decoded).
// The media layer checks the files and formats before it asks, so a backend is given a readable file and a
// known audio format. Each call throws FormatError for data it cannot decode. Main thread, except that
// audio decoding and opening audio streams may run on any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioStream;
class VideoDecoder;

// What a video file's headers say.
struct VideoInfo {
    double length = 0;     // seconds
    double frameRate = 0;  // frames per second
    std::int64_t frameCount = 0;
    int width = 0;
    int height = 0;
    bool hasSoundTrack = false;  // an audio stream beside the picture
};

// Installed through BackendSlot<MediaCodecs>, with the first four set; probeAudio and openAudio go
// together (without them every sound is decoded whole).
struct MediaCodecs {
    static constexpr const char* kKind = "media decoding";
    DecodedAudio (*decodeAudioFile)(const std::filesystem::path& file, AudioFormat format) = nullptr;
    DecodedAudio (*decodeAudioBytes)(std::span<const std::uint8_t> bytes, AudioFormat format) = nullptr;
    VideoInfo (*probeVideo)(const std::filesystem::path& file) = nullptr;
    std::unique_ptr<VideoDecoder> (*openVideo)(const std::filesystem::path& file, bool loop) = nullptr;
    AudioInfo (*probeAudio)(const EncodedAudio& sound) = nullptr;
    std::unique_ptr<AudioStream> (*openAudio)(const EncodedAudio& sound) = nullptr;
};

}  // namespace engine
