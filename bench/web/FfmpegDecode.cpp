// The app's clip decoded in the page by FFmpeg built for the browser, on one thread, as the app's video
// decoder does it (libavcodec; the renderer takes the 4:2:0 planes as they are): two passes over the whole
// clip, one decoding only and one also converting each picture to RGBA with the app's PictureConverter (what
// the decoder does for pictures a renderer cannot take as planes), each printed as a JSON line.
// bench/web/decode.mjs builds it against the browser build's libraries and runs it beside the browser's own
// decoder.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <emscripten/emscripten.h>

#include "engine/backend/ffmpeg/PictureConverter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Pass {
    int frames = 0;
    double ms = 0;
    double convertMs = 0;
};

bool DecodeAll(const char* path, bool convert, Pass& pass) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path, nullptr, nullptr) != 0)
        return false;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec =
        stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context || avcodec_parameters_to_context(context, format->streams[stream]->codecpar) < 0 ||
        (context->thread_count = 1, avcodec_open2(context, codec, nullptr)) < 0) {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<std::uint8_t> rgba;
    engine::PictureConverter converter;
    const double start = emscripten_get_now();
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            ++pass.frames;
            if (convert) {
                const double c0 = emscripten_get_now();
                converter.Convert(*frame, rgba);
                pass.convertMs += emscripten_get_now() - c0;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    pass.ms = emscripten_get_now() - start;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return true;
}

}  // namespace

int main() {
    for (const bool convert : {false, true}) {
        Pass pass;
        if (!DecodeAll("/clip.mp4", convert, pass)) {
            std::printf("{\"error\":\"the clip could not be decoded\"}\n");
            return 1;
        }
        std::printf("{\"convert\":%s,\"frames\":%d,\"ms\":%.1f,\"convertMs\":%.1f}\n",
                    convert ? "true" : "false", pass.frames, pass.ms, pass.convertMs);
    }
    return 0;
}
