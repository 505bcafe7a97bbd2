#pragma once
// A decoded sound: its samples in memory, interleaved 32-bit floats, with the channel count and sample rate
// of the encoded stream. Packaged clips (".wav", ".ogg", ".mp3") come through Resources; downloads decode
// their bytes with FromMemory. Usage:
//   AudioClip* ring = runtime.GetResources().Load<AudioClip>("Audio/ring");
//   std::unique_ptr<AudioClip> clip = AudioClip::FromMemory(body, AudioFormat::Mpeg, "voice");
//   double seconds = clip->GetLength();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioClip : public Asset {
  public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    // FormatError when the data is not audio of that format, IoError when the file cannot be read.
    static std::unique_ptr<AudioClip> FromFile(const std::filesystem::path& file);
    static std::unique_ptr<AudioClip> FromMemory(std::span<const std::uint8_t> bytes, AudioFormat format,
                                                 std::string name = "");

    // The name given when made (a file's name without extension), else the last piece of its resource path.
    std::string GetName() const;
    int GetChannels() const { return channels_; }
    int GetFrequency() const { return frequency_; }
    // Sample frames per channel.
    std::int64_t GetSampleCount() const;
    // Seconds.
    double GetLength() const;
    const std::vector<float>& GetData() const { return samples_; }

  private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> samples_;
};

}  // namespace engine
