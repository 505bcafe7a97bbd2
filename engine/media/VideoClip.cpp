/*
 * Builds a clip from a video's headers, maps times to frame numbers and makes the sound track on
 * demand. The track and its failure message are mutable caches filled by a const getter without a
 * lock, so calls to it must not overlap.
 */
#include "engine/media/VideoClip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

VideoClip::VideoClip(std::filesystem::path file, double length, double frameRate, std::int64_t frameCount,
                     int width, int height, bool hasSoundTrack)
    : file_(std::move(file)),
      length_(length),
      frameRate_(frameRate),
      frameCount_(frameCount),
      width_(width),
      height_(height),
      hasSoundTrack_(hasSoundTrack) {}

// Defined here because destroying the AudioClip held by soundTrack_ needs its complete type, which
// the header only declares.
VideoClip::~VideoClip() = default;

std::unique_ptr<VideoClip> VideoClip::FromFile(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code, a failed lookup gives false instead of a filesystem exception, so
    // callers see IoError.
    if (!std::filesystem::is_regular_file(file, ec))
        throw IoError("cannot read " + file.string());
    const VideoInfo info = BackendSlot<MediaCodecs>::Require("cannot read videos").probeVideo(file);
    return std::make_unique<VideoClip>(file, info.length, info.frameRate, info.frameCount, info.width,
                                       info.height, info.hasSoundTrack);
}

std::int64_t VideoClip::FrameAt(double seconds) const {
    // The small addition makes up for rounding: 0.29 s at 100 frames per second multiplies to just
    // under 29, and floor alone would give frame 28.
    const auto frame = static_cast<std::int64_t>(std::floor(std::max(0.0, seconds) * frameRate_ + 1e-9));
    return std::clamp<std::int64_t>(frame, 0, frameCount_ - 1);
}

const AudioClip& VideoClip::GetSoundTrack() const {
    if (soundTrack_)
        return *soundTrack_;
    // A clip without an asset path is named after its file, so "intro.mp4" gives "intro".
    const std::string name = GetPath().empty() ? file_.stem().string() : GetName();
    if (!hasSoundTrack_)
        throw FormatError(name + ": the video has no sound track");
    if (!soundTrackError_.empty())
        throw FormatError(soundTrackError_);
    try {
        soundTrack_ = AudioClip::FromEncoded(
            name, EncodedAudio{.file = file_, .bytes = nullptr, .format = AudioFormat::Unknown});
    } catch (const Error& e) {
        soundTrackError_ = e.what();
        throw FormatError(soundTrackError_);
    }
    return *soundTrack_;
}

}  // namespace engine
