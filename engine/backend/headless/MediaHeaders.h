#pragma once
// Reads what the media layer needs to know of a clip from its container's headers alone, so clips load
// headless without a decoder: an MP4's movie, track and sample tables, a WAV's fmt/data chunks, an Ogg
// Vorbis stream's identification header and last granule position. Audio comes back as silence of the
// stream's length, channels and rate. Input is bounded: files up to kMaxFileBytes, boxes nested at most
// kMaxDepth deep and kMaxBoxes in all, every size checked against what holds it; anything else throws
// FormatError naming what is wrong.
// Usage:
//   VideoInfo info = MediaHeaders::ProbeMp4("Resources/Videos/take.mp4");
//   DecodedAudio silence = MediaHeaders::SilenceOf("Resources/Sounds/ring.wav", AudioFormat::Wav);

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/media/AudioDecoder.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

class MediaHeaders {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = 512u << 20;
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxBoxes = 4096;
    // Longest silence handed out: one hour.
    static constexpr double kMaxSeconds = 3600;

    static VideoInfo ProbeMp4(const std::filesystem::path& file);
    static VideoInfo ProbeMp4Bytes(std::span<const std::uint8_t> bytes);
    // Silence as long as the stream; Unknown takes the format from the bytes (MP4 gives its sound track).
    static DecodedAudio SilenceOf(const std::filesystem::path& file, AudioFormat format);
    static DecodedAudio SilenceOfBytes(std::span<const std::uint8_t> bytes, AudioFormat format);
};

}  // namespace engine
