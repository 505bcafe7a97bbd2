#pragma once
// One sound opened with FFmpeg: its container (a file, or bytes in memory), the best audio stream in it and
// a decoder for it, giving out decoded frames one at a time as interleaved floats. Shared by the whole-clip
// decoder, the header probe and the block-at-a-time stream. FormatError for data that is not a readable
// audio stream. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/media/AudioFormat.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace engine {

class FfmpegAudioInput {
  public:
    // `bytes` must outlive the input.
    FfmpegAudioInput(const std::filesystem::path& file, AudioFormat format);
    FfmpegAudioInput(std::span<const std::uint8_t> bytes, AudioFormat format);
    ~FfmpegAudioInput();
    FfmpegAudioInput(const FfmpegAudioInput&) = delete;
    FfmpegAudioInput& operator=(const FfmpegAudioInput&) = delete;

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // The stream's length in sample frames as the container states it; 0 when it states none. Unless
    // `estimates` is set, a length only guessed from the bit rate (an MP3 without a frame count) is none.
    std::int64_t StatedFrames(bool estimates) const;
    // Decodes the next frame and appends its samples to `out`; `start` becomes the frame's first sample
    // frame from the stream's start, or -1 when the stream does not say. False at the end.
    bool NextFrame(std::vector<float>& out, std::int64_t& start);
    // Goes back to the stream's packet at or before sample frame `frame`, for NextFrame to go on from.
    void SeekBefore(std::int64_t frame);

  private:
    struct MemoryStream {
        std::span<const std::uint8_t> bytes;
        std::size_t position = 0;
        static int Read(void* opaque, std::uint8_t* buffer, int size);
        static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
    };

    void OpenOrClose(const char* url, AudioFormat format);
    void Open(const char* url, AudioFormat format);
    void Close();
    bool SoundTrackDescribed() const;
    // For a WAV of PCM samples with a stated length: notes where its data is and returns true.
    bool FindPcmData();
    // The next packet of a PCM WAV's data, as av_read_frame gives it.
    int ReadPcm();
    void Append(std::vector<float>& out) const;

    MemoryStream memory_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* input_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int channels_ = 0;
    int frequency_ = 0;
    bool flushed_ = false;
    // A PCM WAV's data chunk, read without the demuxer (pcmStart_ -1 otherwise): its first and end byte,
    // and the bytes of one sample frame.
    std::int64_t pcmStart_ = -1;
    std::int64_t pcmEnd_ = 0;
    int pcmAlign_ = 0;
};

}  // namespace engine
