#include "bench/baseline/FfmpegBaseline.h"

#include <cstdint>
#include <vector>

#include "bench/CpuTime.h"
#include "engine/backend/ffmpeg/PictureConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace bench {

namespace fs = std::filesystem;

// Pictures in one pass and the time between them, from the container.
FfmpegBaseline::ClipInfo FfmpegBaseline::Probe(const fs::path& file) {
    ClipInfo info;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream >= 0) {
            info.frameSeconds = av_q2d(av_inv_q(format->streams[stream]->avg_frame_rate));
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream)
                    ++info.frames;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&format);
    return info;
}

// Decodes the clip's first `pictures` pictures on this thread, converting each to RGBA when `convert`; the
// CPU seconds a picture over all but the first (the clock starts once it is out, as ffmpeg's side has its
// start-up and first picture taken out), or a negative number when the clip cannot be decoded that far.
double FfmpegBaseline::DirectDecode(const fs::path& file, int pictures, bool convert) {
    AVFormatContext* format = nullptr;
    if (pictures < 2 || avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return -1;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                           : -1;
    AVCodecContext* context = stream >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    engine::PictureConverter converter;
    std::vector<std::uint8_t> rgba;
    int decoded = 0;
    double start = 0;
    bool ok = context && packet && frame &&
              avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
              avcodec_open2(context, codec, nullptr) >= 0;
    auto drain = [&] {
        while (ok && decoded < pictures && avcodec_receive_frame(context, frame) >= 0) {
            ok = !convert || converter.Convert(*frame, rgba);
            av_frame_unref(frame);
            if (++decoded == 1)
                start = bench::ProcessCpuSeconds();
        }
    };
    while (ok && decoded < pictures && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    if (ok && decoded < pictures && avcodec_send_packet(context, nullptr) >= 0)
        drain();
    const double seconds = bench::ProcessCpuSeconds() - start;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return ok && decoded == pictures ? seconds / (pictures - 1) : -1;
}

}  // namespace bench
