/*
 * Opens a video file just long enough to describe it: the container is opened, its streams are
 * examined, and the best video stream supplies the numbers. No decoder is opened. Values a
 * container leaves out are derived from others, and a file whose length, rate or frame count still
 * is not positive is refused.
 */
#include "engine/backend/ffmpeg/FfmpegVideoProbe.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include "engine/backend/ffmpeg/AvMessage.h"
#include "engine/backend/ffmpeg/OpenByName.h"
#include "engine/core/Error.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace engine {

namespace {
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
}  // namespace

VideoInfo FfmpegVideoProbe::Probe(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    AVFormatContext* raw = nullptr;
    if (const int rc = OpenByName(&raw, file); rc < 0) {
        throw FormatError(name + ": not a readable video file: " + AvMessage(rc));
    }
    // Takes ownership once the open has succeeded, so every later throw closes the file; after a
    // failed open the pointer is null and nothing leaks.
    std::unique_ptr<AVFormatContext, FormatDeleter> input(raw);
    if (const int rc = avformat_find_stream_info(input.get(), nullptr); rc < 0) {
        throw FormatError(name + ": not a readable video file: " + AvMessage(rc));
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        throw FormatError(name + ": no video stream found");
    AVStream* stream = input->streams[index];

    const AVRational rate = av_guess_frame_rate(input.get(), stream, nullptr);
    const double frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    // The stream's own duration counts in its time base: 450450 ticks of 1/90000 s make 5.005 s.
    // The container's, used as the fallback, counts in units of 1/AV_TIME_BASE s.
    double length = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        length = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (input->duration != AV_NOPTS_VALUE && input->duration > 0) {
        length = static_cast<double>(input->duration) / AV_TIME_BASE;
    }
    // Containers such as WebM do not store the count; it follows from the length and the rate.
    std::int64_t frames = stream->nb_frames;
    // With 5.005 s at 30000/1001 frames a second this gives 150; an unknown rate or length gives 0
    // and is refused below.
    if (frames <= 0)
        frames = std::llround(length * frameRate);
    if (frameRate <= 0 || length <= 0 || frames <= 0)
        throw FormatError(name + ": the video has no frames");
    const bool sound = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, index, nullptr, 0) >= 0;
    return VideoInfo{length, frameRate, frames, stream->codecpar->width, stream->codecpar->height, sound};
}

}  // namespace engine
