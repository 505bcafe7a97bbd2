/*
 * Opens a sound through FFmpeg and pulls it through in a loop: NextFrame asks the decoder for a
 * frame, feeds it a packet when it has none, and Append turns the frame into floats. Packets come
 * from the demuxer, or straight from the data bytes when FindPcmData recognised a plain PCM WAV
 * while opening; pcmStart_ decides between the two for reading and seeking alike. Positions are in
 * sample frames from the stream's start and are converted to the stream's time base at the edges.
 * flushed_ marks that the packets have run out, until a seek clears it.
 */
#include "engine/backend/ffmpeg/FfmpegAudioInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/backend/ffmpeg/AvMessage.h"
#include "engine/backend/ffmpeg/OpenByName.h"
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
    // With no demuxer named, Open hands a file to OpenByName and lets FFmpeg probe bytes in
    // memory.
    return nullptr;
}

// One sample as a float in full-scale range. Planar frames keep a plane per channel, packed ones
// interleave the channels in plane 0: sample 3 of channel 1 in stereo is element 3 of plane 1, or
// element 3 * 2 + 1 = 7 of plane 0.
float SampleAt(const AVFrame& frame, int channel, int index) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const std::uint8_t* plane = planar ? frame.extended_data[channel] : frame.extended_data[0];
    const int at = planar ? index : index * channels + channel;
    // Folding the planar formats onto their packed twins lets one case serve both, as the layout
    // is already settled in `plane` and `at`.
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            // Unsigned bytes have their silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
            // 0.99.
            return (static_cast<float>(plane[at]) - 128.0f) / 128.0f;
        case AV_SAMPLE_FMT_S16: {
            std::int16_t v;
            // Copied out byte by byte because the plane is typed as bytes; reading it through a
            // cast pointer would break the aliasing rules.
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
            // Float codecs can overshoot full scale, so the value is cut to the range the integer
            // formats give.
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

}  // namespace

int FfmpegAudioInput::MemoryStream::Read(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MemoryStream*>(opaque);
    const std::size_t left = self->bytes.size() - self->position;
    // FFmpeg wants the end of the data reported as this code, not as a count of 0.
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t count = std::min<std::size_t>(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, self->bytes.data() + self->position, count);
    self->position += count;
    return static_cast<int>(count);
}

std::int64_t FfmpegAudioInput::MemoryStream::Seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryStream*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes.size());
    // A question about the size, not a move: the position stays as it is.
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
    // Standing exactly at the end is allowed, and the next Read then reports the end. A refused
    // seek leaves the position untouched.
    if (target < 0 || target > size)
        return -1;
    self->position = static_cast<std::size_t>(target);
    return target;
}

FfmpegAudioInput::FfmpegAudioInput(const std::filesystem::path& file, AudioFormat format) {
    OpenOrClose(file.c_str(), format);
}

FfmpegAudioInput::FfmpegAudioInput(std::span<const std::uint8_t> bytes, AudioFormat format) : memory_{bytes} {
    OpenOrClose(nullptr, format);
}

FfmpegAudioInput::~FfmpegAudioInput() {
    Close();
}

void FfmpegAudioInput::OpenOrClose(const char* url, AudioFormat format) {
    // A constructor that throws runs no destructor: what was made so far is freed here.
    try {
        Open(url, format);
    } catch (...) {
        Close();
        throw;
    }
}

// Also run on a half-opened input: the FFmpeg calls accept null pointers and reset them. The
// container is closed before io_, which it reads through. FFmpeg does not free a caller's
// AVIOContext, and the buffer is taken from io_ because FFmpeg may have replaced the one Open
// allocated.
void FfmpegAudioInput::Close() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&input_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// Each piece is stored in its member as soon as it exists, so that Close can free it if a later
// step throws. The container is the exception: until it has opened, only `raw` holds it, and the
// failure paths here deal with it themselves.
void FfmpegAudioInput::Open(const char* url, AudioFormat format) {
    // The library's own console chatter is silenced: failures reach the caller as FormatError messages.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    const AVInputFormat* demuxer = nullptr;
    if (const char* name = DemuxerName(format))
        demuxer = av_find_input_format(name);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw FormatError("out of memory");
    if (!url) {
        constexpr int kBufferSize = 4096;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        // FFmpeg keeps the address of memory_, so this object must stay where it is while the
        // container is open. The 0 makes the context read-only.
        io_ = buffer ? avio_alloc_context(buffer, kBufferSize, 0, &memory_, &MemoryStream::Read, nullptr,
                                          &MemoryStream::Seek)
                     : nullptr;
        if (!io_) {
            // Reached with a null buffer as well, which av_free accepts.
            av_free(buffer);
            avformat_free_context(raw);
            throw FormatError("out of memory");
        }
        raw->pb = io_;
    }
    // On failure avformat_open_input frees the context itself.
    if (const int rc =
            url && !demuxer ? OpenByName(&raw, url) : avformat_open_input(&raw, url, demuxer, nullptr);
        rc < 0)
        throw FormatError("not a readable audio stream: " + AvMessage(rc));
    input_ = raw;
    // A video file's headers describe its sound track already; reading the streams' info would decode
    // pictures first (7 - 10 ms for a take, on the frame that first plays it). So do a PCM WAV's.
    if (!FindPcmData() && !SoundTrackDescribed()) {
        if (const int rc = avformat_find_stream_info(input_, nullptr); rc < 0)
            throw FormatError("not a readable audio stream: " + AvMessage(rc));
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(input_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        throw FormatError("no audio stream found");
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_)
        throw FormatError("out of memory");
    if (const int rc = avcodec_parameters_to_context(codec_, input_->streams[stream_]->codecpar); rc < 0)
        throw FormatError("bad audio parameters: " + AvMessage(rc));
    if (const int rc = avcodec_open2(codec_, decoder, nullptr); rc < 0)
        throw FormatError("cannot open the audio decoder: " + AvMessage(rc));
    // Asked of the opened decoder and not of the container, since a decoder may settle these from
    // its own headers. Later code divides by both, hence the check for zero.
    channels_ = codec_->ch_layout.nb_channels;
    frequency_ = codec_->sample_rate;
    if (channels_ <= 0 || frequency_ <= 0)
        throw FormatError("the audio stream has no channels or rate");
}

// Has to run straight after the container is opened, while the reader still stands at the data:
// the current position is taken as its first byte. When it returns false pcmStart_ stays -1, which
// keeps reading and seeking on the demuxer.
bool FfmpegAudioInput::FindPcmData() {
    pcmStart_ = -1;
    if (std::strcmp(input_->iformat->name, "wav") != 0 || input_->nb_streams != 1 || !input_->pb)
        return false;
    const AVStream& st = *input_->streams[0];
    const AVCodecParameters& sound = *st.codecpar;
    const bool pcm = sound.codec_id >= AV_CODEC_ID_FIRST_AUDIO && sound.codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    // The time base must be one tick per sample frame, because the duration is multiplied by
    // block_align below as a count of frames.
    if (!pcm || sound.block_align <= 0 || sound.sample_rate <= 0 || sound.ch_layout.nb_channels <= 0 ||
        st.duration == AV_NOPTS_VALUE || st.duration <= 0 || st.time_base.num != 1 ||
        st.time_base.den != sound.sample_rate)
        return false;
    // The demuxer leaves its reader at the data chunk's start, and the chunk is the stated frames long
    // (cut to what the file holds).
    const std::int64_t start = avio_tell(input_->pb);
    const std::int64_t size = avio_size(input_->pb);
    // Dividing first keeps start + duration * block_align from overflowing on an absurd stated
    // length.
    if (start < 0 || st.duration > (std::numeric_limits<std::int64_t>::max() - start) / sound.block_align)
        return false;
    pcmStart_ = start;
    // With data at byte 44 and 48000 frames of 4 bytes the end is 192044; a file of only 100044
    // bytes cuts it there, leaving 25000 frames.
    pcmEnd_ = start + st.duration * sound.block_align;
    // A size that cannot be told comes back negative, and the stated length then stands.
    if (size > 0)
        pcmEnd_ = std::min(pcmEnd_, size);
    pcmAlign_ = sound.block_align;
    return true;
}

// Keeps no position of its own: it goes on from wherever the reader stands, so SeekBefore only has
// to move the reader.
int FfmpegAudioInput::ReadPcm() {
    // About 4096 frames a packet, as the demuxer reads them.
    constexpr std::int64_t kFrames = 4096;
    const std::int64_t at = avio_tell(input_->pb);
    if (at < 0)
        return static_cast<int>(at);
    // The division rounds down, so a partial frame at the end of the data is left out.
    const std::int64_t frames = std::min<std::int64_t>((pcmEnd_ - at) / pcmAlign_, kFrames);
    if (frames <= 0)
        return AVERROR_EOF;
    if (const int rc = av_new_packet(packet_, static_cast<int>(frames * pcmAlign_)); rc < 0)
        return rc;
    const int got = avio_read(input_->pb, packet_->data, packet_->size);
    // An empty packet would tell the decoder the stream has ended, so a short read of less than a frame is
    // the end.
    if (got < pcmAlign_) {
        av_packet_unref(packet_);
        return got < 0 && got != AVERROR_EOF ? got : AVERROR_EOF;
    }
    // Only whole frames go to the decoder: 10 bytes of 4-byte frames are cut to 8.
    av_shrink_packet(packet_, got - got % pcmAlign_);
    packet_->stream_index = stream_;
    // A frame count serves as the timestamp because FindPcmData accepted only a time base of one
    // over the sample rate.
    packet_->pts = (at - pcmStart_) / pcmAlign_;
    return 0;
}

// True only when there is a video stream and the best audio stream already has a rate, channels
// and a length. A container of sound alone gives false, so Open reads its stream info.
bool FfmpegAudioInput::SoundTrackDescribed() const {
    bool video = false;
    for (unsigned i = 0; i < input_->nb_streams; ++i)
        video = video || input_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const int audio = av_find_best_stream(input_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (!video || audio < 0)
        return false;
    const AVCodecParameters& sound = *input_->streams[audio]->codecpar;
    const AVStream& st = *input_->streams[audio];
    return sound.sample_rate > 0 && sound.ch_layout.nb_channels > 0 && st.duration != AV_NOPTS_VALUE &&
           st.duration > 0;
}

std::int64_t FfmpegAudioInput::StatedFrames(bool estimates) const {
    const AVStream& st = *input_->streams[stream_];
    if (st.duration == AV_NOPTS_VALUE || st.duration <= 0)
        return 0;
    if (!estimates && input_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return 0;
    // Ticks become sample frames: 180000 ticks of 1/90000 s are 2 seconds, so 96000 frames at
    // 48000 Hz.
    return std::max<std::int64_t>(0, av_rescale_q(st.duration, st.time_base, AVRational{1, frequency_}));
}

void FfmpegAudioInput::Append(std::vector<float>& out) const {
    const AVFrame& frame = *frame_;
    const int channels = frame.ch_layout.nb_channels;
    // Samples are interleaved with no marker between frames, so a change of count would shift the
    // channels of everything after it.
    if (channels != channels_)
        throw FormatError("the channel count changes inside the stream");
    // Grown geometrically: reserving just what each frame needs would copy the whole clip once per frame.
    const std::size_t needed = out.size() + static_cast<std::size_t>(frame.nb_samples * channels);
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));
    for (int i = 0; i < frame.nb_samples; ++i) {
        for (int c = 0; c < channels; ++c)
            out.push_back(SampleAt(frame, c, i));
    }
}

// Takes what the decoder has ready before feeding it: one packet may hold several frames, or none
// yet. Only EAGAIN leads on to reading another packet.
bool FfmpegAudioInput::NextFrame(std::vector<float>& out, std::int64_t& start) {
    for (;;) {
        int rc = avcodec_receive_frame(codec_, frame_);
        if (rc == 0) {
            const AVStream& st = *input_->streams[stream_];
            std::int64_t pts = frame_->pts;
            // Some streams start at a time other than zero: a pts of 3072 with a start time of
            // 1024 is tick 2048 from the start.
            if (pts != AV_NOPTS_VALUE && st.start_time != AV_NOPTS_VALUE)
                pts -= st.start_time;
            start = pts == AV_NOPTS_VALUE ? -1 : av_rescale_q(pts, st.time_base, AVRational{1, frequency_});
            Append(out);
            av_frame_unref(frame_);
            return true;
        }
        if (rc == AVERROR_EOF)
            return false;
        if (rc != AVERROR(EAGAIN))
            throw FormatError("audio decoding failed: " + AvMessage(rc));
        if (flushed_)
            return false;
        // A PCM WAV's data is read past the demuxer, which would have every demuxer FFmpeg has probe its
        // first packet for compressed sound (2 MB of their code made resident).
        rc = pcmStart_ >= 0 ? ReadPcm() : av_read_frame(input_, packet_);
        if (rc == AVERROR_EOF) {
            flushed_ = true;
            // A null packet tells the decoder that no more will come, so it gives out the frames
            // it still holds. The loop goes back to collect them and ends on its AVERROR_EOF.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (rc < 0)
            throw FormatError("audio reading failed: " + AvMessage(rc));
        // Packets of other streams, such as a video's pictures, are dropped; rc then still holds
        // the successful read and passes the check below.
        if (packet_->stream_index == stream_)
            rc = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        // A damaged packet in the middle is skipped, as players do; the stream as a whole must still decode.
        if (rc < 0 && rc != AVERROR_INVALIDDATA && rc != AVERROR_EOF)
            throw FormatError("audio decoding failed: " + AvMessage(rc));
    }
}

void FfmpegAudioInput::SeekBefore(std::int64_t frame) {
    const AVStream& st = *input_->streams[stream_];
    if (pcmStart_ >= 0) {
        // With data at byte 44 and 4-byte frames, frame 1000 is byte 4044. A frame past the sound
        // lands on pcmEnd_, where the next read reports the end.
        const std::int64_t at =
            std::clamp(pcmStart_ + std::max<std::int64_t>(frame, 0) * pcmAlign_, pcmStart_, pcmEnd_);
        if (const std::int64_t rc = avio_seek(input_->pb, at, SEEK_SET); rc < 0)
            throw FormatError("audio seeking failed: " + AvMessage(static_cast<int>(rc)));
        // Drops what the decoder holds from the old place and takes it out of its end state, so
        // that reading can go on even after the sound had run out.
        avcodec_flush_buffers(codec_);
        flushed_ = false;
        return;
    }
    // The reverse of NextFrame's conversion: the stream's start time is added back after
    // rescaling.
    std::int64_t ts = av_rescale_q(frame, AVRational{1, frequency_}, st.time_base);
    if (st.start_time != AV_NOPTS_VALUE)
        ts += st.start_time;
    // The backward flag asks for a packet no later than the time given, so the wanted frame is
    // still ahead and the caller decodes up to it.
    if (const int rc = av_seek_frame(input_, stream_, ts, AVSEEK_FLAG_BACKWARD); rc < 0)
        throw FormatError("audio seeking failed: " + AvMessage(rc));
    avcodec_flush_buffers(codec_);
    flushed_ = false;
}

}  // namespace engine
