/*
 * Turns a recorded media call into one line of text, leaving out the fields its kind does not
 * carry.
 */
#include "engine/media/MediaEvent.h"

#include <sstream>

namespace engine {

const char* MediaEvent::KindName(Kind kind) {
    switch (kind) {
        case Kind::AudioPlay:
            return "AudioPlay";
        case Kind::AudioOneShot:
            return "AudioOneShot";
        case Kind::AudioUpdate:
            return "AudioUpdate";
        case Kind::AudioStop:
            return "AudioStop";
        case Kind::VideoPlay:
            return "VideoPlay";
        case Kind::VideoStop:
            return "VideoStop";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "?";
}

std::string MediaEvent::ToString() const {
    std::ostringstream out;
    out << KindName(kind) << " #" << target;
    if (!clip.empty())
        out << " clip=" << clip;
    // Stops print no settings and VideoPlay prints only its loop flag, as in "VideoPlay #3
    // clip=intro loop=1 t=0.5".
    if (kind != Kind::AudioStop && kind != Kind::VideoStop) {
        if (kind != Kind::VideoPlay)
            out << " volume=" << volume;
        out << " loop=" << loop;
        if (kind != Kind::VideoPlay)
            out << " mute=" << mute;
    }
    out << " t=" << time;
    return out.str();
}

}  // namespace engine
