#pragma once
// Whole WAV, Ogg Vorbis or MP3 streams decoded by FFmpeg into interleaved float samples, keeping the
// stream's own channel count and sample rate; needs no sound device. The engine's AudioDecoder checks the
// file and the format before it asks. FormatError for data that is not audio of that format. Any thread.

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class FfmpegAudioDecoder {
  public:
    FfmpegAudioDecoder() = delete;
    static DecodedAudio DecodeFile(const std::filesystem::path& file, AudioFormat format);
    static DecodedAudio DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format);
};

}  // namespace engine
