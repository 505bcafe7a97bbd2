#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace engine {

// FFmpeg's text for one of its error codes, for the messages the decoders throw.
inline std::string AvMessage(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace engine
