#include "engine/backend/ffmpeg/FfmpegVideoDecoder.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/backend/ffmpeg/AvMessage.h"
#include "engine/backend/ffmpeg/OpenByName.h"
#include "engine/backend/ffmpeg/PictureConverter.h"
#include "engine/core/Error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine {

namespace {

// Pictures queued ahead of time. The worker holds the next one decoded while it waits for room, so two
// pictures are ready beyond the one shown: enough to ride out a slow frame (130 ms of a 15 frames a second
// clip).
constexpr std::size_t kQueueLength = 1;
// Pictures out of the worker's hands before it makes another: the queued one and the shown one, until a
// renderer has let the shown one go. The picture being made and the decoder's reference (the last one made,
// which is one of those two or the one it holds) then take two buffers of its pool, not three (1.4 MB each
// at 720 x 1280). A window that draws every picture lets each go at once, so two stay ready ahead; without
// one, one does.
constexpr std::size_t kPicturesOut = 2;
// Frame times add up with rounding; a picture is due when this close to its time.
constexpr double kSlack = 1e-6;

// The mapping a renderer applies to `frame`'s colours, when it is one renderers know: BT.601 (also when the
// picture does not say) in either range, BT.709 in limited range.
std::optional<VideoFrame::YuvColors> RendererColors(const AVFrame& frame) {
    const bool fullRange = frame.format == AV_PIX_FMT_YUVJ420P || frame.color_range == AVCOL_RANGE_JPEG;
    switch (frame.colorspace) {
        case AVCOL_SPC_UNSPECIFIED:
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return fullRange ? VideoFrame::YuvColors::Bt601Full : VideoFrame::YuvColors::Bt601Limited;
        case AVCOL_SPC_BT709:
            if (!fullRange)
                return VideoFrame::YuvColors::Bt709Limited;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Makes `out` the 8-bit 4:2:0 picture `frame` holds, sharing its planes (the picture moves into `out`'s
// owner, so the decoder makes its next one in another buffer); false, with `frame` untouched, for any other
// picture, which is converted to RGBA instead.
bool ShareYuv(AVFrame& frame, VideoFrame& out) {
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return false;
    const std::optional<VideoFrame::YuvColors> colors = RendererColors(frame);
    if (!colors || frame.width <= 0 || frame.height <= 0)
        return false;
    // Renderers take rows top first, so a picture stored bottom up (a negative stride) is converted.
    for (int i = 0; i < 3; ++i) {
        if (!frame.data[i] || frame.linesize[i] <= 0)
            return false;
    }
    AVFrame* kept = av_frame_alloc();
    if (!kept)
        return false;
    av_frame_move_ref(kept, &frame);
    out.owner = std::shared_ptr<const AVFrame>(kept, [](const AVFrame* f) {
        AVFrame* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
    out.layout = VideoFrame::Layout::Yuv420;
    out.colors = *colors;
    out.width = kept->width;
    out.height = kept->height;
    for (int i = 0; i < 3; ++i) {
        out.planes[static_cast<std::size_t>(i)] = kept->data[i];
        out.strides[static_cast<std::size_t>(i)] = kept->linesize[i];
    }
    return true;
}

}  // namespace

struct FfmpegVideoDecoder::Context {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;
    std::int64_t startPts = 0;
    PictureConverter converter;

    ~Context() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::unique_ptr<VideoDecoder> FfmpegVideoDecoder::Open(const std::filesystem::path& file, bool loop) {
    return std::make_unique<FfmpegVideoDecoder>(file, loop);
}

FfmpegVideoDecoder::FfmpegVideoDecoder(const std::filesystem::path& file, bool loop)
    : context_(std::make_unique<Context>()), loop_(loop), name_(file.filename().string()) {
    Context& c = *context_;
    if (const int rc = OpenByName(&c.format, file); rc < 0)
        throw FormatError(name_ + ": not a readable video file: " + AvMessage(rc));
    if (const int rc = avformat_find_stream_info(c.format, nullptr); rc < 0)
        throw FormatError(name_ + ": not a readable video file: " + AvMessage(rc));
    const AVCodec* decoder = nullptr;
    c.stream = av_find_best_stream(c.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (c.stream < 0 || !decoder)
        throw FormatError(name_ + ": no video stream that can be decoded");
    AVStream* stream = c.format->streams[c.stream];
    // The sound track and any other stream are not read at all: their packets would only be thrown away.
    for (unsigned i = 0; i < c.format->nb_streams; ++i) {
        if (static_cast<int>(i) != c.stream)
            c.format->streams[i]->discard = AVDISCARD_ALL;
    }
    c.codec = avcodec_alloc_context3(decoder);
    if (!c.codec || avcodec_parameters_to_context(c.codec, stream->codecpar) < 0)
        throw FormatError(name_ + ": cannot set up the video decoder");
    if (const int rc = avcodec_open2(c.codec, decoder, nullptr); rc < 0)
        throw FormatError(name_ + ": cannot open the video decoder: " + AvMessage(rc));
    if (c.codec->width <= 0 || c.codec->height <= 0)
        throw FormatError(name_ + ": the video has no picture size");
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.packet || !c.frame)
        throw FormatError(name_ + ": out of memory");
    c.timeBase = av_q2d(stream->time_base);
    c.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    worker_ = std::thread([this] { Work(); });
}

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

int FfmpegVideoDecoder::Width() const {
    return context_->codec->width;
}
int FfmpegVideoDecoder::Height() const {
    return context_->codec->height;
}

std::string FfmpegVideoDecoder::TakeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, {});
}

bool FfmpegVideoDecoder::WaitForPicture(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return !queue_.empty() || finished_; }) &&
           !queue_.empty();
}

void FfmpegVideoDecoder::TakeFront() {
    if (!current_.rgba.empty() && spare_.size() < kQueueLength)
        spare_.push_back(std::move(current_.rgba));
    // The replaced picture's buffer goes back to the decoder here, before the worker can look again.
    current_ = std::move(queue_.front().frame);
    queue_.pop_front();
    current_.serial = ++serial_;
    shownHeld_ = true;
}

const VideoFrame* FfmpegVideoDecoder::FrameAt(double time) {
    if (time + kSlack < lastTime_)
        ++pass_;
    lastTime_ = time;
    bool took = false;
    {
        std::lock_guard lock(mutex_);
        // Pictures of an earlier pass, and those of this pass that are due, go by; the last of them shows.
        while (!queue_.empty()) {
            const Queued& front = queue_.front();
            if (front.pass > pass_ || (front.pass == pass_ && front.frame.pts > time + kSlack))
                break;
            TakeFront();
            took = true;
        }
    }
    if (took)
        changed_.notify_all();
    else
        GiveBackShown();
    return Current();
}

void FfmpegVideoDecoder::LetGo(std::uint64_t serial) {
    if (serial == 0 || serial != serial_)
        return;
    letGo_ = serial;
    GiveBackShown();
}

void FfmpegVideoDecoder::GiveBackShown() {
    if (letGo_ != serial_ || !current_.HasPixels())
        return;
    {
        std::lock_guard lock(mutex_);
        // A clip that has ended, or a worker still busy, keeps the picture: a redraw may want it again.
        if (!wantsRoom_)
            return;
        if (!current_.rgba.empty() && spare_.size() < kQueueLength)
            spare_.push_back(std::move(current_.rgba));
        current_.rgba.clear();
        // Released with the mutex held, so the buffer is back in the pool before the worker asks for one.
        current_.owner.reset();
        current_.planes = {};
        shownHeld_ = false;
    }
    changed_.notify_all();
}

const VideoFrame* FfmpegVideoDecoder::Restore(std::chrono::milliseconds timeout) {
    if (!serial_ || current_.HasPixels())
        return Current();
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [this] { return !queue_.empty() || finished_; }) ||
            queue_.empty())
            return Current();
        // Even the next pass's first picture: FrameAt goes on to the next pass once the clock wraps.
        TakeFront();
    }
    changed_.notify_all();
    return Current();
}

const VideoFrame* FfmpegVideoDecoder::SettledFrameAt(double time, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        FrameAt(time);
        std::unique_lock lock(mutex_);
        // The worker may have queued a due picture since FrameAt looked: then take it too.
        if (!queue_.empty()) {
            const Queued& front = queue_.front();
            if (front.pass > pass_ || front.frame.pts > time + kSlack)
                return Current();
            continue;
        }
        if (finished_ ||
            !changed_.wait_until(lock, deadline, [this] { return !queue_.empty() || finished_; }))
            return Current();
    }
}

bool FfmpegVideoDecoder::WaitForRoom() {
    std::unique_lock lock(mutex_);
    auto room = [this] { return stop_ || queue_.size() + (shownHeld_ ? 1 : 0) < kPicturesOut; };
    if (!room()) {
        wantsRoom_ = true;
        changed_.wait(lock, room);
        wantsRoom_ = false;
    }
    return !stop_;
}

void FfmpegVideoDecoder::Work() {
    Context& c = *context_;
    std::int64_t pass = 0;
    std::string failure;
    // Hands one decoded picture to the queue, waiting for room; false when asked to stop.
    auto deliver = [&](AVFrame* frame) {
        Queued item;
        item.pass = pass;
        const std::int64_t pts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        item.frame.pts = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - c.startPts) * c.timeBase : 0.0;
        if (!ShareYuv(*frame, item.frame)) {
            {
                // A buffer of a picture already shown is written again, which spares allocating and
                // faulting in a fresh one for every picture.
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    item.frame.rgba = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            if (!c.converter.Convert(*frame, item.frame.rgba)) {
                failure = "cannot convert its pictures";
                return false;
            }
            item.frame.width = frame->width;
            item.frame.height = frame->height;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || queue_.size() < kQueueLength; });
        if (stop_)
            return false;
        queue_.push_back(std::move(item));
        lock.unlock();
        changed_.notify_all();
        return true;
    };
    // Takes every picture the decoder has ready; false when asked to stop or on failure.
    auto drain = [&]() {
        for (;;) {
            const int rc = avcodec_receive_frame(c.codec, c.frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                failure = AvMessage(rc);
                return false;
            }
            const bool ok = deliver(c.frame);
            av_frame_unref(c.frame);
            if (!ok)
                return false;
        }
    };
    bool running = true;
    while (running) {
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
        }
        const int rc = av_read_frame(c.format, c.packet);
        if (rc >= 0) {
            // The decoder makes its next picture as the packet goes in, so the room for it comes first.
            if (c.packet->stream_index == c.stream) {
                running = WaitForRoom();
                if (running && avcodec_send_packet(c.codec, c.packet) >= 0)
                    running = drain();
            }
            av_packet_unref(c.packet);
            continue;
        }
        // The end of the file: what the decoder still holds comes out, then the clip starts again or stops.
        avcodec_send_packet(c.codec, nullptr);
        running = drain();
        if (!running || !loop_)
            break;
        if (av_seek_frame(c.format, c.stream, c.startPts, AVSEEK_FLAG_BACKWARD) < 0) {
            failure = "cannot go back to its start to loop";
            break;
        }
        avcodec_flush_buffers(c.codec);
        ++pass;
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    if (!failure.empty() && !stop_)
        error_ = name_ + ": decoding stopped: " + failure;
    changed_.notify_all();
}

}  // namespace engine
