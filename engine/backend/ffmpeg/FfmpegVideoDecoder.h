#pragma once
// The VideoDecoder over FFmpeg: one worker thread reads and decodes the file a few pictures ahead of when
// they are due. 8-bit 4:2:0 pictures in colours a renderer converts itself (BT.601, BT.709 in limited range)
// are handed on as the decoder made them, their planes shared, not copied; any other picture is converted to
// RGBA (PictureConverter).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoFrame.h"

namespace engine {

class FfmpegVideoDecoder final : public VideoDecoder {
  public:
    // FormatError when the file holds no video that can be decoded.
    FfmpegVideoDecoder(const std::filesystem::path& file, bool loop);
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, bool loop);

    const VideoFrame* FrameAt(double time) override;
    const VideoFrame* Current() const override { return serial_ ? &current_ : nullptr; }
    const VideoFrame* SettledFrameAt(double time, std::chrono::milliseconds timeout) override;
    bool WaitForPicture(std::chrono::milliseconds timeout) override;
    int Width() const override;
    int Height() const override;
    std::string TakeError() override;

  private:
    struct Context;
    struct Queued {
        VideoFrame frame;
        std::int64_t pass = 0;
    };

    void Work();

    std::unique_ptr<Context> context_;
    bool loop_;
    std::string name_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    // Pixel buffers of pictures that were replaced, for the worker to fill again.
    std::vector<std::vector<std::uint8_t>> spare_;
    bool stop_ = false;
    bool finished_ = false;
    std::string error_;
    std::thread worker_;

    VideoFrame current_;
    std::uint64_t serial_ = 0;
    std::int64_t pass_ = 0;
    double lastTime_ = 0;
};

}  // namespace engine
