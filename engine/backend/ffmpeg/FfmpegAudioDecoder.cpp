#include "engine/backend/ffmpeg/FfmpegAudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backend/ffmpeg/AvMessage.h"
#include "engine/core/Error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace engine {

namespace {

const char* DemuxerName(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav:
            return "wav";
        case AudioFormat::OggVorbis:
            return "ogg";
        case AudioFormat::Mpeg:
            return "mp3";
        case AudioFormat::Unknown:
            break;
    }
    return nullptr;
}

// Bytes in memory seen as a seekable stream.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<MemoryStream*>(opaque);
        const std::size_t left = self->bytes.size() - self->position;
        if (left == 0)
            return AVERROR_EOF;
        const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(size));
        std::memcpy(buffer, self->bytes.data() + self->position, count);
        self->position += count;
        return static_cast<int>(count);
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<MemoryStream*>(opaque);
        const auto size = static_cast<std::int64_t>(self->bytes.size());
        if (whence & AVSEEK_SIZE)
            return size;
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<std::int64_t>(self->position) + offset;
                break;
            case SEEK_END:
                target = size + offset;
                break;
            default:
                return -1;
        }
        if (target < 0 || target > size)
            return -1;
        self->position = static_cast<std::size_t>(target);
        return target;
    }
};

struct IoContextDeleter {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

float SampleAt(const AVFrame& frame, int channel, int index) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const std::uint8_t* plane = planar ? frame.extended_data[channel] : frame.extended_data[0];
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            return (static_cast<float>(plane[at]) - 128.0f) / 128.0f;
        case AV_SAMPLE_FMT_S16: {
            std::int16_t v;
            std::memcpy(&v, plane + at * 2, sizeof v);
            return static_cast<float>(v) / 32768.0f;
        }
        case AV_SAMPLE_FMT_S32: {
            std::int32_t v;
            std::memcpy(&v, plane + at * 4, sizeof v);
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
        case AV_SAMPLE_FMT_S64: {
            std::int64_t v;
            std::memcpy(&v, plane + at * 8, sizeof v);
            return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0);
        }
        case AV_SAMPLE_FMT_FLT: {
            float v;
            std::memcpy(&v, plane + at * 4, sizeof v);
            return std::clamp(v, -1.0f, 1.0f);
        }
        case AV_SAMPLE_FMT_DBL: {
            double v;
            std::memcpy(&v, plane + at * 8, sizeof v);
            return static_cast<float>(std::clamp(v, -1.0, 1.0));
        }
        default:
            throw FormatError("unsupported sample format " + std::to_string(frame.format));
    }
}

void AppendFrame(const AVFrame& frame, DecodedAudio& out) {
    const int channels = frame.ch_layout.nb_channels;
    if (channels != out.channels)
        throw FormatError("the channel count changes inside the stream");
    // Grown geometrically: reserving just what each frame needs would copy the whole clip once per frame.
    const std::size_t needed = out.samples.size() + static_cast<std::size_t>(frame.nb_samples * channels);
    if (needed > out.samples.capacity())
        out.samples.reserve(std::max(needed, 2 * out.samples.capacity()));
    for (int i = 0; i < frame.nb_samples; ++i) {
        for (int c = 0; c < channels; ++c)
            out.samples.push_back(SampleAt(frame, c, i));
    }
}

// Room for the whole sound at once when the container says how long it is, so a long clip is not grown by
// doubling (which leaves up to twice its size taken). A claim is trusted up to ten minutes; past that the
// buffer grows as frames come.
void ReserveForLength(const AVFormatContext& input, int stream, DecodedAudio& out) {
    constexpr std::int64_t kTrustedSeconds = 600;
    const AVStream& st = *input.streams[stream];
    if (st.duration == AV_NOPTS_VALUE || st.duration <= 0)
        return;
    const std::int64_t frames = av_rescale_q(st.duration, st.time_base, AVRational{1, out.frequency});
    if (frames <= 0 || frames > kTrustedSeconds * out.frequency)
        return;
    // One decoder block more than the length, for codecs that give out the whole last block.
    out.samples.reserve(static_cast<std::size_t>(frames + 4096) * static_cast<std::size_t>(out.channels));
}

// Sends one packet (nullptr flushes) and takes every frame the decoder has ready.
void Drain(AVCodecContext& codec, const AVPacket* packet, AVFrame& frame, DecodedAudio& out) {
    int rc = avcodec_send_packet(&codec, packet);
    // A damaged packet in the middle is skipped, as players do; the stream as a whole must still decode.
    if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR_INVALIDDATA) {
        throw FormatError("audio decoding failed: " + AvMessage(rc));
    }
    for (;;) {
        rc = avcodec_receive_frame(&codec, &frame);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        if (rc < 0)
            throw FormatError("audio decoding failed: " + AvMessage(rc));
        AppendFrame(frame, out);
        av_frame_unref(&frame);
    }
}

// Opens `url` (a file) or, when `memory` is given, reads from it.
DecodedAudio Decode(const char* url, MemoryStream* memory, AudioFormat format) {
    // The library's own console chatter is silenced: failures reach the caller as FormatError messages.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    const AVInputFormat* demuxer = nullptr;
    if (const char* name = DemuxerName(format))
        demuxer = av_find_input_format(name);

    std::unique_ptr<AVIOContext, IoContextDeleter> io;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw FormatError("out of memory");
    if (memory) {
        constexpr int kBufferSize = 4096;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        AVIOContext* ctx = buffer ? avio_alloc_context(buffer, kBufferSize, 0, memory, &MemoryStream::Read,
                                                       nullptr, &MemoryStream::Seek)
                                  : nullptr;
        if (!ctx) {
            av_free(buffer);
            avformat_free_context(raw);
            throw FormatError("out of memory");
        }
        io.reset(ctx);
        raw->pb = ctx;
    }
    // On failure avformat_open_input frees the context itself.
    if (const int rc = avformat_open_input(&raw, url, demuxer, nullptr); rc < 0) {
        throw FormatError("not a readable audio stream: " + AvMessage(rc));
    }
    std::unique_ptr<AVFormatContext, FormatDeleter> input(raw);
    if (const int rc = avformat_find_stream_info(input.get(), nullptr); rc < 0) {
        throw FormatError("not a readable audio stream: " + AvMessage(rc));
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        throw FormatError("no audio stream found");

    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!codec)
        throw FormatError("out of memory");
    if (const int rc = avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar); rc < 0) {
        throw FormatError("bad audio parameters: " + AvMessage(rc));
    }
    if (const int rc = avcodec_open2(codec.get(), decoder, nullptr); rc < 0) {
        throw FormatError("cannot open the audio decoder: " + AvMessage(rc));
    }
    DecodedAudio out;
    out.channels = codec->ch_layout.nb_channels;
    out.frequency = codec->sample_rate;
    if (out.channels <= 0 || out.frequency <= 0)
        throw FormatError("the audio stream has no channels or rate");

    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!packet || !frame)
        throw FormatError("out of memory");
    ReserveForLength(*input, stream, out);
    for (;;) {
        const int rc = av_read_frame(input.get(), packet.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0)
            throw FormatError("audio reading failed: " + AvMessage(rc));
        if (packet->stream_index == stream)
            Drain(*codec, packet.get(), *frame, out);
        av_packet_unref(packet.get());
    }
    Drain(*codec, nullptr, *frame, out);

    // Vorbis and MP3 decoders give out the whole last block; the container knows where the sound really ends.
    const AVStream* st = input->streams[stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        const auto frames = av_rescale_q(st->duration, st->time_base, AVRational{1, out.frequency});
        const auto values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(out.channels);
        if (frames > 0 && values < out.samples.size())
            out.samples.resize(values);
    }
    // A clip is kept for as long as it is used: room grown past its length is given back.
    if (out.samples.capacity() - out.samples.size() > out.samples.size() / 16)
        out.samples.shrink_to_fit();
    return out;
}

}  // namespace

DecodedAudio FfmpegAudioDecoder::DecodeFile(const std::filesystem::path& file, AudioFormat format) {
    return Decode(file.c_str(), nullptr, format);
}

DecodedAudio FfmpegAudioDecoder::DecodeBytes(std::span<const std::uint8_t> bytes, AudioFormat format) {
    MemoryStream memory{bytes};
    return Decode(nullptr, &memory, format);
}

}  // namespace engine
