/*
 * Stands between audio callers and the installed MediaCodecs backend, which does the actual
 * decoding. It rejects missing files and empty byte buffers before the backend sees them, and
 * fills in an unknown format from the file extension. Streaming takes two optional backend
 * functions, probeAudio and openAudio, so callers ask CanStream first; Probe and OpenStream throw
 * IoError if either is absent.
 */
#include "engine/media/AudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/AudioStream.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

DecodedAudio AudioDecoder::DecodeFile(const std::filesystem::path& file, AudioFormat format) {
    // Passing an error code keeps the filesystem check from throwing its own exception type; any
    // failure there ends up as the IoError below.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw IoError("cannot read " + file.string());
    try {
        return BackendSlot<MediaCodecs>::Require("cannot decode audio")
            .decodeAudioFile(file, format == AudioFormat::Unknown ? FormatOf(file) : format);
    } catch (const FormatError& e) {
        // Rethrown as the same type with the file name in front, since the backend's message need
        // not say which file was bad.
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
    // The lambda takes unsigned char because tolower is undefined for negative char values. The
    // result makes ".WAV" match ".wav".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".wav")
        return AudioFormat::Wav;
    if (ext == ".ogg")
        return AudioFormat::OggVorbis;
    if (ext == ".mp3")
        return AudioFormat::Mpeg;
    return AudioFormat::Unknown;
}

bool AudioDecoder::CanStream() {
    if (!BackendSlot<MediaCodecs>::IsInstalled())
        return false;
    const MediaCodecs& codecs = BackendSlot<MediaCodecs>::Require("cannot decode audio");
    // Both functions are required, as a clip is probed when it loads and opened when it plays.
    return codecs.probeAudio && codecs.openAudio;
}

namespace {

const MediaCodecs& StreamingCodecs() {
    const MediaCodecs& codecs = BackendSlot<MediaCodecs>::Require("cannot decode audio");
    if (!codecs.probeAudio || !codecs.openAudio)
        throw IoError("the media decoding backend cannot stream sound");
    return codecs;
}

// Works on its own copy, leaving the caller's description as it was. In-memory bytes have no file
// name to go by, so Unknown is passed on for them.
EncodedAudio WithFormat(EncodedAudio sound) {
    if (sound.format == AudioFormat::Unknown && !sound.bytes)
        sound.format = AudioDecoder::FormatOf(sound.file);
    return sound;
}

}  // namespace

AudioInfo AudioDecoder::Probe(const EncodedAudio& sound) {
    const MediaCodecs& codecs = StreamingCodecs();
    // Bytes take precedence: when they are set, the file path is neither checked nor used for the
    // format.
    if (sound.bytes) {
        if (sound.bytes->empty())
            throw FormatError("no audio data");
        return codecs.probeAudio(sound);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(sound.file, ec))
        throw IoError("cannot read " + sound.file.string());
    try {
        return codecs.probeAudio(WithFormat(sound));
    } catch (const FormatError& e) {
        throw FormatError(sound.file.filename().string() + ": " + e.what());
    }
}

AudioStreamOpener AudioDecoder::OpenStream(EncodedAudio sound) {
    // The backend is looked up here, on the main thread; the opener only calls it.
    auto open = StreamingCodecs().openAudio;
    // The opener owns its copy of the description, including a share of any in-memory bytes, so
    // they live as long as it does and it can be called repeatedly.
    return [open, sound = WithFormat(std::move(sound))] { return open(sound); };
}

}  // namespace engine
