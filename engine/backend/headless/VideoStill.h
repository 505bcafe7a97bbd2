#pragma once
// The picture a video player shows now, for a still picture (a screenshot) drawn without a device backend
// that decodes as the app runs: the player started last that still plays, decoded by a VideoDecoder of its
// own from the clip's start up to the player's time. The same player at the same time always gives the same
// picture, however fast the machine is.
// Usage:
//   VideoStill still(runtime);
//   renderer.SetVideoSource([&] { return still.Picture(); });
// Main thread only; the runtime must outlive it.

#include <memory>
#include <optional>

namespace engine {

class Runtime;
class VideoDecoder;
struct VideoFrame;

class VideoStill {
  public:
    explicit VideoStill(Runtime& runtime);
    ~VideoStill();
    VideoStill(const VideoStill&) = delete;
    VideoStill& operator=(const VideoStill&) = delete;

    // nullptr when no player plays a clip. A clip that cannot be decoded is one error line in the log and
    // nullptr. Decoded on the first call; later calls give the same picture.
    const VideoFrame* Picture();

  private:
    Runtime& runtime_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::optional<const VideoFrame*> picture_;
};

}  // namespace engine
