#pragma once
// The AudioStream over FFmpeg: a long sound decoded a frame at a time as it is read, cut where its container
// says it ends. Seek opens the sound again from its start (so every pass of a loop begins exactly as the
// first), then, for a point further in, goes to a packet a little before it and drops what comes before
// it, so the decoder has warmed up when the wanted sample comes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioStream.h"

namespace engine {

class FfmpegAudioInput;

class FfmpegAudioStream final : public AudioStream {
  public:
    // FormatError when the sound cannot be opened.
    explicit FfmpegAudioStream(EncodedAudio sound);
    ~FfmpegAudioStream() override;

    static std::unique_ptr<AudioStream> Open(const EncodedAudio& sound);

    int Channels() const override { return channels_; }
    int Frequency() const override { return frequency_; }
    std::size_t Read(std::span<float> out) override;
    void Seek(std::int64_t frame) override;

  private:
    void Reopen();
    // Decodes the next frame into pending_; false at the end.
    bool Refill();

    EncodedAudio sound_;
    std::unique_ptr<FfmpegAudioInput> input_;
    int channels_ = 0;
    int frequency_ = 0;
    // Where the container says the sound ends, in sample frames; 0 when it does not say.
    std::int64_t length_ = 0;
    // The sample frame the next Read gives, and the one the next decoded frame starts at.
    std::int64_t position_ = 0;
    std::int64_t decodedAt_ = 0;
    bool afterSeek_ = false;
    bool ended_ = false;
    std::vector<float> pending_;
    std::size_t pendingAt_ = 0;
};

}  // namespace engine
