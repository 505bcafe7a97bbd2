#pragma once
// Turns the bytes of a downloaded sound into an audio clip. By default the media layer decodes them
// (AudioClip::FromMemory with the caller's format); a test may install another decoder in its place.
// Install and Current on the main thread; a decoder taken with Current may run on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/core/Asset.h"
#include "engine/media/AudioFormat.h"

namespace engine {

class AudioDownloadDecoder {
  public:
    // Returns the decoded clip; throws (FormatError, say) when the bytes are not audio of that format.
    using Decoder =
        std::function<std::unique_ptr<Asset>(std::span<const std::uint8_t> bytes, AudioFormat format)>;

    // Replaces the decoder; an empty one puts the media layer's back.
    static void Install(Decoder decoder);
    // The decoder in use now (the installed one or the media layer's), to be run later, on any thread.
    static Decoder Current();
    // The clip for `bytes`. FormatError when the decoder made nothing; what the decoder throws passes
    // through.
    static std::unique_ptr<Asset> Decode(std::span<const std::uint8_t> bytes, AudioFormat format);
    static std::unique_ptr<Asset> DecodeWith(const Decoder& decoder, std::span<const std::uint8_t> bytes,
                                             AudioFormat format);
};

}  // namespace engine
