#pragma once
// WAV, Ogg Vorbis, MP3 (and a video file's sound track) through FFmpeg: whole streams decoded into
// interleaved float samples, keeping the stream's own channel count and sample rate; headers read; and long
// sounds opened to be decoded a block at a time (FfmpegAudioStream). Needs no sound device. The engine's
// AudioDecoder checks the file and the format before it asks. FormatError for data that is not audio of
// that format. Any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioStream;

class FfmpegAudioDecoder {
  public:
    FfmpegAudioDecoder() = delete;
    static DecodedAudio DecodeFile(const std::filesystem::path& file, AudioFormat format);
    static DecodedAudio DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format);
    static AudioInfo Probe(const EncodedAudio& sound);
    static std::unique_ptr<AudioStream> OpenStream(const EncodedAudio& sound);
};

}  // namespace engine
