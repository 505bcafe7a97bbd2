/*
 * Chooses the decoder for downloaded audio: the installed one, or AudioClip::FromMemory while none
 * is set. Current hands it out by value, which lets a caller keep using it after another Install,
 * and DecodeWith does the actual call.
 */
#include "engine/net/AudioDownloadDecoder.h"

#include "engine/core/Error.h"
#include "engine/media/AudioClip.h"

namespace engine {

namespace {
AudioDownloadDecoder::Decoder& Installed() {
    static AudioDownloadDecoder::Decoder decoder;
    return decoder;
}
}  // namespace

void AudioDownloadDecoder::Install(Decoder decoder) {
    Installed() = std::move(decoder);
}

AudioDownloadDecoder::Decoder AudioDownloadDecoder::Current() {
    // Installing an empty decoder therefore brings the built-in one back.
    if (Installed())
        return Installed();
    return [](std::span<const std::uint8_t> bytes, AudioFormat format) -> std::unique_ptr<Asset> {
        return AudioClip::FromMemory(bytes, format, "download");
    };
}

std::unique_ptr<Asset> AudioDownloadDecoder::Decode(std::span<const std::uint8_t> bytes, AudioFormat format) {
    // A copy, so a decoder that installs another one while it runs stays alive to the end of its call.
    return DecodeWith(Current(), bytes, format);
}

std::unique_ptr<Asset> AudioDownloadDecoder::DecodeWith(const Decoder& decoder,
                                                        std::span<const std::uint8_t> bytes,
                                                        AudioFormat format) {
    // What the decoder throws passes through unchanged; a null result becomes FormatError, so
    // callers get either a clip or an exception.
    std::unique_ptr<Asset> clip = decoder(bytes, format);
    if (!clip)
        throw FormatError("the downloaded audio could not be decoded");
    return clip;
}

}  // namespace engine
