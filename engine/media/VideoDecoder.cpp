/*
 * Checks that the path is a regular file, then lets the installed codecs open it, so a missing
 * file is reported ahead of a missing backend.
 */
#include "engine/media/VideoDecoder.h"

#include <system_error>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, bool loop) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw IoError("cannot read " + file.string());
    return BackendSlot<MediaCodecs>::Require("cannot decode videos").openVideo(file, loop);
}

}  // namespace engine
