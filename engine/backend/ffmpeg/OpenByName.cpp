/*
 * Picks a demuxer from the file's extension and tries it before letting FFmpeg probe the contents,
 * so a misleading extension costs a second attempt, not the file.
 */
#include "engine/backend/ffmpeg/OpenByName.h"

#include <algorithm>
#include <cctype>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace engine {

namespace {

// Null means "probe": the extension is not listed, or this FFmpeg build lacks the demuxer.
// "Clip.WEBM" is lowered to ".webm" and gives "matroska".
const AVInputFormat* DemuxerForName(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const char* name = nullptr;
    if (extension == ".mp4" || extension == ".m4a" || extension == ".mov" || extension == ".m4v")
        name = "mov";
    else if (extension == ".mkv" || extension == ".webm")
        name = "matroska";
    else if (extension == ".ogv")
        name = "ogg";
    return name ? av_find_input_format(name) : nullptr;
}

}  // namespace

int OpenByName(AVFormatContext** format, const std::filesystem::path& file) {
    if (const AVInputFormat* demuxer = DemuxerForName(file)) {
        // On failure avformat_open_input frees the context and sets it to null, so it can be tried again.
        if (avformat_open_input(format, file.c_str(), demuxer, nullptr) >= 0)
            return 0;
    }
    // The caller sees this attempt's code; an error from the named demuxer is dropped.
    return avformat_open_input(format, file.c_str(), nullptr, nullptr);
}

}  // namespace engine
