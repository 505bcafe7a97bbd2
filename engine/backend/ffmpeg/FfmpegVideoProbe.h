#pragma once
// A video file's length, frame rate, frame count and size, read by FFmpeg from the container's headers and
// first packets. FormatError when the file holds no readable video stream.

#include <filesystem>

#include "engine/media/MediaCodecs.h"

namespace engine {

class FfmpegVideoProbe {
  public:
    FfmpegVideoProbe() = delete;
    static VideoInfo Probe(const std::filesystem::path& file);
};

}  // namespace engine
