#pragma once
// FFmpeg used bare, beside the player's decoder, for the decoding benchmark: a clip's pictures counted from
// its container, and the clip decoded on the calling thread with no worker and no queue. This folder is the
// one place outside engine/backend/ that uses a media library itself (scripts/check-layers.sh): each file is
// a baseline of a bare library, and its header names none of the library's types.

#include <filesystem>

namespace bench {

class FfmpegBaseline {
  public:
    struct ClipInfo {
        int frames = 0;
        double frameSeconds = 0;
    };

    FfmpegBaseline() = delete;

    static ClipInfo Probe(const std::filesystem::path& file);
    // The CPU seconds a picture of decoding the clip's first `pictures` pictures on this thread, the first
    // left out; with `convert`, each is also converted to RGBA at its own size with the player's
    // PictureConverter (what a renderer with no YUV support would need). Negative when it cannot be decoded.
    static double DirectDecode(const std::filesystem::path& file, int pictures, bool convert);
};

}  // namespace bench
