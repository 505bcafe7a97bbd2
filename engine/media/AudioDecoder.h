#pragma once
// Decodes a whole WAV, Ogg Vorbis or MP3 stream into interleaved float samples, keeping the stream's own
// channel count and sample rate; or reads what a sound's headers say and opens it to be decoded a block at
// a time (AudioStream), for long sounds that are streamed as they play. Works without any sound device, so
// clips load the same headless and in a window. Bad or unsupported data throws FormatError; an unreadable
// file throws IoError.
// Usage:
//   DecodedAudio pcm = AudioDecoder::DecodeFile("Resources/ring.wav", AudioFormat::Wav);
//   DecodedAudio pcm = AudioDecoder::DecodeBytes(body, AudioFormat::Mpeg);
//   if (AudioDecoder::CanStream()) AudioInfo info = AudioDecoder::Probe({.file = "take.mp4"});
// Main thread; what OpenStream's opener returns may run on any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/media/AudioFormat.h"

namespace engine {

class AudioStream;

struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    // Interleaved, one value per channel per sample frame, in [-1, 1].
    std::vector<float> samples;
};

// Where a sound's encoded bytes are: a file, or (when `bytes` is set) bytes kept in memory. Unknown takes
// the format from the data (a video file gives its sound track).
struct EncodedAudio {
    std::filesystem::path file;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    AudioFormat format = AudioFormat::Unknown;
};

// What a sound's headers say.
struct AudioInfo {
    int channels = 0;
    int frequency = 0;
    // Sample frames per channel; 0 when the headers do not say it for certain (an MP3 without a frame
    // count, whose length would only be guessed from its bit rate).
    std::int64_t frames = 0;
};

// Opens a sound from its start; callable from any thread, as often as wanted.
using AudioStreamOpener = std::function<std::unique_ptr<AudioStream>()>;

class AudioDecoder {
  public:
    static DecodedAudio DecodeFile(const std::filesystem::path& file, AudioFormat format);
    static DecodedAudio DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format);
    // The format a file name suggests (".wav", ".ogg", ".mp3"); Unknown otherwise.
    static AudioFormat FormatOf(const std::filesystem::path& file);

    // Whether the installed decoding backend reads headers and decodes a block at a time.
    static bool CanStream();
    // Reads the headers only (and, for Ogg, the last page). IoError for a file that cannot be read.
    static AudioInfo Probe(const EncodedAudio& sound);
    // Nothing is opened until the opener is called; FormatError then when the data cannot be decoded.
    static AudioStreamOpener OpenStream(EncodedAudio sound);
};

}  // namespace engine
