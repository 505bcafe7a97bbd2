#include "engine/backend/ffmpeg/FfmpegAudioDecoder.h"

#include <algorithm>
#include <memory>

#include "engine/backend/ffmpeg/FfmpegAudioInput.h"
#include "engine/backend/ffmpeg/FfmpegAudioStream.h"
#include "engine/media/AudioStream.h"

namespace engine {

namespace {

DecodedAudio Decode(FfmpegAudioInput& input) {
    DecodedAudio out;
    out.channels = input.Channels();
    out.frequency = input.Frequency();
    // Room for the whole sound at once when the container says how long it is, so a long clip is not grown
    // by doubling (which leaves up to twice its size taken). A claim is trusted up to ten minutes; past that
    // the buffer grows as frames come. One decoder block more than the length, for codecs that give out the
    // whole last block.
    constexpr std::int64_t kTrustedSeconds = 600;
    const std::int64_t claimed = input.StatedFrames(true);
    if (claimed > 0 && claimed <= kTrustedSeconds * out.frequency)
        out.samples.reserve(static_cast<std::size_t>(claimed + 4096) *
                            static_cast<std::size_t>(out.channels));
    std::int64_t start = 0;
    while (input.NextFrame(out.samples, start)) {
    }
    // Vorbis and MP3 decoders give out the whole last block; the container knows where the sound really
    // ends, unless its length is only a guess from the bit rate.
    if (const std::int64_t frames = input.StatedFrames(false); frames > 0) {
        const auto values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(out.channels);
        if (values < out.samples.size())
            out.samples.resize(values);
    }
    // A clip is kept for as long as it is used: room grown past its length is given back.
    if (out.samples.capacity() - out.samples.size() > out.samples.size() / 16)
        out.samples.shrink_to_fit();
    return out;
}

}  // namespace

DecodedAudio FfmpegAudioDecoder::DecodeFile(const std::filesystem::path& file, AudioFormat format) {
    FfmpegAudioInput input(file, format);
    return Decode(input);
}

DecodedAudio FfmpegAudioDecoder::DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format) {
    FfmpegAudioInput input(bytes, format);
    return Decode(input);
}

AudioInfo FfmpegAudioDecoder::Probe(const EncodedAudio& sound) {
    const auto input = sound.bytes ? std::make_unique<FfmpegAudioInput>(*sound.bytes, sound.format)
                                   : std::make_unique<FfmpegAudioInput>(sound.file, sound.format);
    return AudioInfo{input->Channels(), input->Frequency(), input->StatedFrames(false)};
}

std::unique_ptr<AudioStream> FfmpegAudioDecoder::OpenStream(const EncodedAudio& sound) {
    return FfmpegAudioStream::Open(sound);
}

}  // namespace engine
