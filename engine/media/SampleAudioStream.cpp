/*
 * Serves blocks of interleaved samples from a shared buffer, with a position counted in frames
 * (one sample for each channel) that Read advances and Seek sets.
 */
#include "engine/media/SampleAudioStream.h"

#include <algorithm>

#include "engine/core/Error.h"

namespace engine {

SampleAudioStream::SampleAudioStream(std::shared_ptr<const std::vector<float>> samples, int channels,
                                     int frequency)
    : samples_(std::move(samples)), channels_(channels), frequency_(frequency) {
    if (!samples_ || channels_ <= 0 || frequency_ <= 0)
        throw ArgumentError("a sample stream needs samples, channels and a sample rate");
}

std::size_t SampleAudioStream::Read(std::span<float> out) {
    const auto channels = static_cast<std::size_t>(channels_);
    const std::size_t frames = samples_->size() / channels;
    // Whole frames only: with 5 stereo frames, position 4 and room for 6 floats, this is min(3, 1)
    // = 1. The inner min stops the unsigned subtraction from wrapping when the position is beyond
    // the end.
    const std::size_t count = std::min(out.size() / channels, frames - std::min(position_, frames));
    std::copy_n(samples_->begin() + static_cast<std::ptrdiff_t>(position_ * channels), count * channels,
                out.begin());
    position_ += count;
    return count;
}

void SampleAudioStream::Seek(std::int64_t frame) {
    // Clamped before the cast, as -1 would turn into a huge unsigned position.
    position_ = static_cast<std::size_t>(std::max<std::int64_t>(0, frame));
}

}  // namespace engine
