#include "engine/media/AudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

DecodedAudio AudioDecoder::DecodeFile(const std::filesystem::path& file, AudioFormat format) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw IoError("cannot read " + file.string());
    try {
        return BackendSlot<MediaCodecs>::Require("cannot decode audio")
            .decodeAudioFile(file, format == AudioFormat::Unknown ? FormatOf(file) : format);
    } catch (const FormatError& e) {
        throw FormatError(file.filename().string() + ": " + e.what());
    }
}

DecodedAudio AudioDecoder::DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format) {
    if (bytes.empty())
        throw FormatError("no audio data");
    return BackendSlot<MediaCodecs>::Require("cannot decode audio").decodeAudioBytes(bytes, format);
}

AudioFormat AudioDecoder::FormatOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".wav")
        return AudioFormat::Wav;
    if (ext == ".ogg")
        return AudioFormat::OggVorbis;
    if (ext == ".mp3")
        return AudioFormat::Mpeg;
    return AudioFormat::Unknown;
}

}  // namespace engine
