/*
 * Hands out a sound in blocks: Refill decodes one frame into pending_, and Read copies from there
 * until the caller's span is full or the sound ends. position_ is the sample frame Read gives
 * next, decodedAt_ the one the decoder is expected to give next. After a seek position_ lies
 * ahead, and Refill skips what is decoded before it. Both count sample frames, while pendingAt_
 * counts single floats.
 */
#include "engine/backend/ffmpeg/FfmpegAudioStream.h"

#include <algorithm>

#include "engine/backend/ffmpeg/FfmpegAudioInput.h"
#include "engine/core/Error.h"

namespace engine {

namespace {
// How far before a point Seek starts decoding: a few codec blocks of AAC, Vorbis or MP3, whose first block
// after a jump comes out wrong.
constexpr std::int64_t kWarmUpFrames = 8192;
}  // namespace

FfmpegAudioStream::FfmpegAudioStream(EncodedAudio sound) : sound_(std::move(sound)) {
    Reopen();
    channels_ = input_->Channels();
    frequency_ = input_->Frequency();
    length_ = input_->StatedFrames(false);
}

FfmpegAudioStream::~FfmpegAudioStream() = default;

std::unique_ptr<AudioStream> FfmpegAudioStream::Open(const EncodedAudio& sound) {
    return std::make_unique<FfmpegAudioStream>(sound);
}

void FfmpegAudioStream::Reopen() {
    input_.reset();
    input_ = sound_.bytes ? std::make_unique<FfmpegAudioInput>(*sound_.bytes, sound_.format)
                          : std::make_unique<FfmpegAudioInput>(sound_.file, sound_.format);
    // A zero channels_ skips the check, as there is nothing yet to compare with.
    if (channels_ && (input_->Channels() != channels_ || input_->Frequency() != frequency_))
        throw FormatError("the sound changed while it played");
    position_ = 0;
    decodedAt_ = 0;
    afterSeek_ = false;
    ended_ = false;
    pending_.clear();
    pendingAt_ = 0;
}

bool FfmpegAudioStream::Refill() {
    pending_.clear();
    pendingAt_ = 0;
    if (ended_)
        return false;
    std::int64_t start = -1;
    if (!input_->NextFrame(pending_, start)) {
        ended_ = true;
        return false;
    }
    // Frames are counted from the start; after a jump only the stream's own time says where it is.
    const std::int64_t at = afterSeek_ && start >= 0 ? start : decodedAt_;
    afterSeek_ = false;
    const auto frames = static_cast<std::int64_t>(pending_.size()) / channels_;
    decodedAt_ = at + frames;
    if (at < position_) {
        // With position_ at 10000, a stereo frame of 1024 starting at 9216 skips 784 frames, or
        // 1568 floats. A frame wholly before the position is skipped entirely, and Read refills
        // again.
        pendingAt_ = static_cast<std::size_t>(std::min(position_ - at, frames) * channels_);
    } else {
        position_ = at;
    }
    return true;
}

std::size_t FfmpegAudioStream::Read(std::span<float> out) {
    const auto channels = static_cast<std::size_t>(channels_);
    const std::size_t wanted = out.size() / channels;
    std::size_t done = 0;
    while (done < wanted) {
        // Codec padding past the stated length is not given out.
        if (length_ > 0 && position_ >= length_)
            break;
        if (pendingAt_ == pending_.size()) {
            if (!Refill())
                break;
            continue;
        }
        std::size_t count = std::min(wanted - done, (pending_.size() - pendingAt_) / channels);
        if (length_ > 0)
            count = std::min(count, static_cast<std::size_t>(length_ - position_));
        std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_), count * channels,
                    out.begin() + static_cast<std::ptrdiff_t>(done * channels));
        pendingAt_ += count * channels;
        position_ += static_cast<std::int64_t>(count);
        done += count;
    }
    return done;
}

void FfmpegAudioStream::Seek(std::int64_t frame) {
    Reopen();
    frame = std::max<std::int64_t>(0, frame);
    // Seek(48000) starts decoding at 39808. Nearer the start than the warm-up, the reopened sound
    // is simply decoded from frame 0.
    if (frame > kWarmUpFrames) {
        input_->SeekBefore(frame - kWarmUpFrames);
        afterSeek_ = true;
        // Used when the first frame after the jump carries no time.
        decodedAt_ = frame - kWarmUpFrames;
    }
    position_ = frame;
}

}  // namespace engine
