#pragma once
// A packaged video file (".mp4", ".webm"). Loading reads only the container's headers and the first packets,
// enough for its length, frame rate and size; the frames are decoded by the backend that shows them. A clip
// with a sound track makes it an AudioClip the first time the track is asked for, and keeps it (a long
// track only has its headers read then; it is decoded as it plays).
// Usage:
//   VideoClip* clip = runtime.GetResources().Load<VideoClip>("Videos/intro");
//   clip->GetLength();  clip->GetFrameCount();  clip->GetWidth();
//   if (clip->HasSoundTrack()) clip->GetSoundTrack().GetLength();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip;

class VideoClip : public Asset {
  public:
    VideoClip(std::filesystem::path file, double length, double frameRate, std::int64_t frameCount, int width,
              int height, bool hasSoundTrack = false);
    ~VideoClip() override;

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

    bool HasSoundTrack() const { return hasSoundTrack_; }
    // The sound track, named after the clip; made on the first call. FormatError when the clip has none
    // or it cannot be read (the failure is kept: later calls throw it again without reading).
    const AudioClip& GetSoundTrack() const;

  private:
    std::filesystem::path file_;
    double length_;
    double frameRate_;
    std::int64_t frameCount_;
    int width_;
    int height_;
    bool hasSoundTrack_;
    mutable std::unique_ptr<AudioClip> soundTrack_;
    mutable std::string soundTrackError_;
};

}  // namespace engine
