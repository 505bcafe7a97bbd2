#pragma once
// The FFmpeg backend: Install makes audio clips, video clips and video decoders decode through FFmpeg from
// then on (see MediaCodecs). The player installs it through its backend table. Main thread only.

namespace engine {

class FfmpegBackend {
  public:
    FfmpegBackend() = delete;
    static void Install();
};

}  // namespace engine
