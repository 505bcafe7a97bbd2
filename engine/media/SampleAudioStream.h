#pragma once
// An AudioStream over samples already decoded (a clip made from samples): it shares them, so it may outlive
// the clip they came from.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/media/AudioStream.h"

namespace engine {

class SampleAudioStream final : public AudioStream {
  public:
    SampleAudioStream(std::shared_ptr<const std::vector<float>> samples, int channels, int frequency);

    int Channels() const override { return channels_; }
    int Frequency() const override { return frequency_; }
    std::size_t Read(std::span<float> out) override;
    void Seek(std::int64_t frame) override;

  private:
    std::shared_ptr<const std::vector<float>> samples_;
    int channels_;
    int frequency_;
    // Sample frames read.
    std::size_t position_ = 0;
};

}  // namespace engine
