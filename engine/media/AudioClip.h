#pragma once
// A sound: interleaved 32-bit float samples with the channel count and sample rate of the encoded stream.
// Where the decoding backend can, a clip of kStreamedSeconds or more is not decoded when it loads: only its
// headers are read, and it is decoded a block at a time while it plays (StreamOpener), so a long voice or
// sound track never sits in memory whole. Packaged clips (".wav", ".ogg", ".mp3") come through Resources;
// downloads decode their bytes with FromMemory (a long one keeps its encoded bytes). Usage:
//   AudioClip* ring = runtime.GetResources().Load<AudioClip>("Audio/ring");
//   std::unique_ptr<AudioClip> clip = AudioClip::FromMemory(body, AudioFormat::Mpeg, "voice");
//   double seconds = clip->GetLength();
//   std::unique_ptr<AudioStream> sound = clip->StreamOpener()();  // any thread

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioClip : public Asset {
  public:
    static constexpr double kStreamedSeconds = 3;

    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    // A clip decoded as it plays, of which only the headers have been read.
    AudioClip(std::string name, EncodedAudio encoded, const AudioInfo& info);

    // FormatError when the data is not audio of that format, IoError when the file cannot be read. A long
    // streamed clip has had only its headers checked: damage further in shows when it plays.
    static std::unique_ptr<AudioClip> FromFile(const std::filesystem::path& file);
    static std::unique_ptr<AudioClip> FromMemory(std::span<const std::uint8_t> bytes, AudioFormat format,
                                                 std::string name = "");
    // Streamed when it is long and the backend can stream (the headers give its length), else decoded whole.
    static std::unique_ptr<AudioClip> FromEncoded(std::string name, EncodedAudio encoded);

    // The name given when made (a file's name without extension), else the last piece of its resource path.
    std::string GetName() const;
    int GetChannels() const { return channels_; }
    int GetFrequency() const { return frequency_; }
    // Sample frames per channel.
    std::int64_t GetSampleCount() const { return frames_; }
    // Seconds.
    double GetLength() const;
    // Decoded as it plays: GetData is empty.
    bool IsStreamed() const { return samples_ == nullptr; }
    // The decoded samples; empty for a streamed clip.
    const std::vector<float>& GetData() const;
    // Opens the clip from its start, to be read a block at a time on any thread: a streamed clip's decoder
    // or a decoded clip's samples, which what it opens keeps alive, so the clip may go first.
    AudioStreamOpener StreamOpener() const;

  private:
    std::string name_;
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::shared_ptr<const std::vector<float>> samples_;
    EncodedAudio encoded_;
};

}  // namespace engine
