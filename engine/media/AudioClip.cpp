/*
 * Builds clips in one of two forms, decoded samples or an encoded source to be read later, and
 * hides the difference behind one interface. The factories choose the form through AudioDecoder,
 * and the constructors check the figures they are given. From then on a null samples_ marks a
 * streamed clip, and GetData and StreamOpener branch on it.
 */
#include "engine/media/AudioClip.h"

#include "engine/core/Error.h"
#include "engine/media/SampleAudioStream.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(0) {
    // Must come before the frame count, which divides by channels_; GetLength likewise relies on a
    // positive frequency_.
    if (channels_ <= 0 || frequency_ <= 0)
        throw ArgumentError("an audio clip needs channels and a sample rate");
    // Integer division drops an incomplete last frame: 7 samples in 2 channels count as 3 frames.
    frames_ = static_cast<std::int64_t>(samples.size()) / channels_;
    samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
}

AudioClip::AudioClip(std::string name, EncodedAudio encoded, const AudioInfo& info)
    : name_(std::move(name)),
      channels_(info.channels),
      frequency_(info.frequency),
      frames_(info.frames),
      encoded_(std::move(encoded)) {
    if (channels_ <= 0 || frequency_ <= 0 || frames_ <= 0)
        throw ArgumentError("a streamed audio clip needs channels, a sample rate and a length");
}

std::unique_ptr<AudioClip> AudioClip::FromEncoded(std::string name, EncodedAudio encoded) {
    if (AudioDecoder::CanStream()) {
        const AudioInfo info = AudioDecoder::Probe(encoded);
        // At 44100 Hz the threshold is 132300 frames. A frame count of 0, meaning the headers give
        // no certain length, falls below it, so such a sound is decoded whole and its length comes
        // from the samples.
        if (info.channels > 0 && info.frequency > 0 &&
            static_cast<double>(info.frames) >= kStreamedSeconds * info.frequency)
            return std::make_unique<AudioClip>(std::move(name), std::move(encoded), info);
    }
    DecodedAudio pcm = encoded.bytes ? AudioDecoder::DecodeBytes(*encoded.bytes, encoded.format)
                                     : AudioDecoder::DecodeFile(encoded.file, encoded.format);
    return std::make_unique<AudioClip>(std::move(name), pcm.channels, pcm.frequency, std::move(pcm.samples));
}

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file) {
    return FromEncoded(file.stem().string(),
                       EncodedAudio{.file = file, .bytes = nullptr, .format = AudioFormat::Unknown});
}

std::unique_ptr<AudioClip> AudioClip::FromMemory(std::span<const std::uint8_t> bytes, AudioFormat format,
                                                 std::string name) {
    // Without streaming the bytes are decoded straight from the caller's span, which saves the
    // copy made below. That copy is needed otherwise because a streamed clip outlives the call and
    // the span owns nothing.
    if (!AudioDecoder::CanStream()) {
        DecodedAudio pcm = AudioDecoder::DecodeBytes(bytes, format);
        return std::make_unique<AudioClip>(std::move(name), pcm.channels, pcm.frequency,
                                           std::move(pcm.samples));
    }
    // A long one is read from these bytes as it plays; a short one lets them go once decoded.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    return FromEncoded(std::move(name), EncodedAudio{.file = {}, .bytes = std::move(kept), .format = format});
}

std::string AudioClip::GetName() const {
    return name_.empty() ? Asset::GetName() : name_;
}

double AudioClip::GetLength() const {
    return static_cast<double>(frames_) / frequency_;
}

// The empty vector is static so that a streamed clip can also return a valid reference.
const std::vector<float>& AudioClip::GetData() const {
    static const std::vector<float> none;
    return samples_ ? *samples_ : none;
}

AudioStreamOpener AudioClip::StreamOpener() const {
    if (!samples_)
        return AudioDecoder::OpenStream(encoded_);
    // Captures the shared samples and plain numbers rather than this, so the opener does not
    // depend on the clip's lifetime.
    return
        [samples = samples_, channels = channels_, frequency = frequency_]() -> std::unique_ptr<AudioStream> {
            return std::make_unique<SampleAudioStream>(samples, channels, frequency);
        };
}

}  // namespace engine
