#pragma once
// Decodes a whole WAV, Ogg Vorbis or MP3 stream into interleaved float samples, keeping the stream's own
// channel count and sample rate. Works without any sound device, so clips load the same headless and in a
// window. Bad or unsupported data throws FormatError; an unreadable file throws IoError.
// Usage:
//   DecodedAudio pcm = AudioDecoder::DecodeFile("Resources/ring.wav", AudioFormat::Wav);
//   DecodedAudio pcm = AudioDecoder::DecodeBytes(body, AudioFormat::Mpeg);

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/media/AudioFormat.h"

namespace engine {

struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    // Interleaved, one value per channel per sample frame, in [-1, 1].
    std::vector<float> samples;
};

class AudioDecoder {
  public:
    static DecodedAudio DecodeFile(const std::filesystem::path& file, AudioFormat format);
    static DecodedAudio DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format);
    // The format a file name suggests (".wav", ".ogg", ".mp3"); Unknown otherwise.
    static AudioFormat FormatOf(const std::filesystem::path& file);
};

}  // namespace engine
