#pragma once
// Decodes one video file on a worker thread into a small queue of RGBA pictures, ahead of when they are due.
// The main thread asks for the picture due at a time into the clip; a time lower than the last one asked for
// is the next pass of a looping clip. Without looping the worker stops at the end of the file and the last
// picture stays. The file is opened in the constructor, so a clip that cannot be played fails there.
// Usage:
//   VideoDecoder decoder(clip.GetFilePath(), /*loop=*/true);
//   const VideoFrame* picture = decoder.FrameAt(0.4);   // nullptr until the first picture is decoded
// FrameAt, Current and the destructor belong to one thread (the main thread); the worker only fills the
// queue.

#include <atomic>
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

#include "engine/backend/sdl/VideoFrame.h"

namespace engine {

class VideoDecoder {
  public:
    // IoError when the file cannot be read, FormatError when it holds no video that can be decoded.
    VideoDecoder(const std::filesystem::path& file, bool loop);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The picture due `time` seconds into the clip; nullptr while none has been decoded yet.
    const VideoFrame* FrameAt(double time);
    // The picture last handed out by FrameAt (nullptr before the first one).
    const VideoFrame* Current() const { return serial_ ? &current_ : nullptr; }
    // Like FrameAt, but waits for the worker until the picture due at `time` is known: a later one is queued
    // or the file has ended. So the answer does not depend on how far the worker had got, which still
    // pictures (screenshots) need. Gives what it has once `timeout` runs out.
    const VideoFrame* SettledFrameAt(double time, std::chrono::milliseconds timeout);
    // Waits until a picture is queued or the worker has stopped; false when none came in time.
    bool WaitForPicture(std::chrono::milliseconds timeout);
    int Width() const;
    int Height() const;
    // What stopped the worker early (a decoding failure), once; empty otherwise.
    std::string TakeError();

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
