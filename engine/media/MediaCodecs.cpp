/*
 * Keeps one program-wide table of decoding functions: Install overwrites it by value and Require
 * lends a reference, so a later Install shows through references already held.
 */
#include "engine/media/MediaCodecs.h"

#include <string>

#include "engine/core/Error.h"

namespace engine {

namespace {
MediaCodecs& Installed() {
    static MediaCodecs codecs;
    return codecs;
}
}  // namespace

void MediaCodecs::Install(const MediaCodecs& codecs) {
    Installed() = codecs;
}

const MediaCodecs& MediaCodecs::Require(const char* what) {
    const MediaCodecs& codecs = Installed();
    // The two audio streaming entries are not tested, since a backend may lack them.
    if (!codecs.decodeAudioFile || !codecs.decodeAudioBytes || !codecs.probeVideo || !codecs.openVideo)
        throw IoError(std::string("no media decoding backend is installed: cannot ") + what);
    return codecs;
}

}  // namespace engine
