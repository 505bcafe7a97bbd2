#pragma once
// A packaged video file (".mp4", ".webm"). Loading reads only the container's headers and the first packets,
// enough for its length, frame rate and size; the frames are decoded by the backend that shows them.
// Usage:
//   VideoClip* clip = runtime.GetResources().Load<VideoClip>("Videos/intro");
//   clip->GetLength();  clip->GetFrameCount();  clip->GetWidth();

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Asset.h"

namespace engine {

class VideoClip : public Asset {
  public:
    VideoClip(std::filesystem::path file, double length, double frameRate, std::int64_t frameCount, int width,
              int height);

    // FormatError when the file holds no readable video stream, IoError when it cannot be read.
    static std::unique_ptr<VideoClip> FromFile(const std::filesystem::path& file);

    // Where the encoded frames are, for a backend that decodes them.
    const std::filesystem::path& GetFilePath() const { return file_; }
    // Seconds.
    double GetLength() const { return length_; }
    // Frames per second.
    double GetFrameRate() const { return frameRate_; }
    std::int64_t GetFrameCount() const { return frameCount_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The frame shown at `seconds` from the start, within [0, frame count - 1].
    std::int64_t FrameAt(double seconds) const;

  private:
    std::filesystem::path file_;
    double length_;
    double frameRate_;
    std::int64_t frameCount_;
    int width_;
    int height_;
};

}  // namespace engine
