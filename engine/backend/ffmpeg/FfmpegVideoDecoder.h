#pragma once
// The VideoDecoder over FFmpeg: one worker thread reads and decodes the file a few pictures ahead of when
// they are due. 8-bit 4:2:0 pictures in colours a renderer converts itself (BT.601, BT.709 in limited range)
// are handed on as the decoder made them, their planes shared, not copied; any other picture is converted to
// RGBA (PictureConverter). The worker makes a picture only while fewer than two are out of its hands (the one
// shown, until a renderer lets it go, and the one queued), so the decoder's pool holds two pictures.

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
    void LetGo(std::uint64_t serial) override;
    const VideoFrame* Restore(std::chrono::milliseconds timeout) override;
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
    // Makes the queue's first picture the one shown; the mutex is held.
    void TakeFront();
    // Gives the shown picture's pixels back when it was let go and the worker waits for them.
    void GiveBackShown();
    // Waits until the worker may make another picture; false when asked to stop.
    bool WaitForRoom();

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
    // The shown picture still has its pixels (they count against the pool), and the worker waits for room.
    bool shownHeld_ = false;
    bool wantsRoom_ = false;
    std::string error_;
    std::thread worker_;

    VideoFrame current_;
    std::uint64_t serial_ = 0;
    // The serial of the shown picture once a renderer has let it go (0: not let go).
    std::uint64_t letGo_ = 0;
    std::int64_t pass_ = 0;
    double lastTime_ = 0;
};

}  // namespace engine
