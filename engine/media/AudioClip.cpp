#include "engine/media/AudioClip.h"

#include "engine/core/Error.h"
#include "engine/media/AudioDecoder.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {
    if (channels_ <= 0 || frequency_ <= 0)
        throw ArgumentError("an audio clip needs channels and a sample rate");
}

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
    DecodedAudio pcm = AudioDecoder::DecodeFile(file, AudioFormat::Unknown);
    return std::make_unique<AudioClip>(file.stem().string(), pcm.channels, pcm.frequency,
                                       std::move(pcm.samples));
}

std::unique_ptr<AudioClip> AudioClip::FromMemory(std::span<const std::uint8_t> bytes, AudioFormat format,
                                                 std::string name) {
    DecodedAudio pcm = AudioDecoder::DecodeBytes(bytes, format);
    return std::make_unique<AudioClip>(std::move(name), pcm.channels, pcm.frequency, std::move(pcm.samples));
}

std::string AudioClip::GetName() const {
    return name_.empty() ? Asset::GetName() : name_;
}

std::int64_t AudioClip::GetSampleCount() const {
    return static_cast<std::int64_t>(samples_.size()) / channels_;
}

double AudioClip::GetLength() const {
    return static_cast<double>(GetSampleCount()) / frequency_;
}

}  // namespace engine
