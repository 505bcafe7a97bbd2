#pragma once
// Turns the bytes of a downloaded sound into an audio clip: the one step of an audio download that the
// network layer leaves to the media layer. The media layer installs the decoder once at start-up; until then
// every audio download ends with the error "no audio decoder is installed". The format is the caller's audio
// format code, passed through unchanged. Main thread only. Usage (media layer):
//   AudioDownloadDecoder::Install([](std::span<const std::uint8_t> bytes, AudioFormat format) {
//       return std::unique_ptr<Asset>(AudioClip::FromMemory(bytes, format));
//   });

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/core/Asset.h"

namespace engine {

// The media layer's audio format code (Wav, Mpeg, ...); defined there.
enum class AudioFormat;

class AudioDownloadDecoder {
  public:
    // Returns the decoded clip; throws (FormatError, say) when the bytes are not audio of that format.
    using Decoder =
        std::function<std::unique_ptr<Asset>(std::span<const std::uint8_t> bytes, AudioFormat format)>;

    // Replaces the installed decoder; an empty one uninstalls it.
    static void Install(Decoder decoder);
    static bool IsInstalled();
    // The clip for `bytes`. FormatError when no decoder is installed or it made nothing; what the decoder
    // throws passes through.
    static std::unique_ptr<Asset> Decode(std::span<const std::uint8_t> bytes, AudioFormat format);
};

}  // namespace engine
