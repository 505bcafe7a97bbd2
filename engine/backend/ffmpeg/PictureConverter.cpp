#include "engine/backend/ffmpeg/PictureConverter.h"

#include <libyuv/convert_argb.h>

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

// Room past the converted rows for swscale, whose vector code may write whole blocks of pixels and so run up
// to a block past the end of the last row.
constexpr std::size_t kConverterPadding = 256;
// swscale's unscaled vector converter (FFmpeg 5.1) writes rows whose width is a multiple of this to their
// end, and leaves the last pixels of any other row unwritten.
constexpr int kSwsBlock = 8;
constexpr int kFastFlags = SWS_BILINEAR;

enum class Subsampling { None, Horizontal, Both };

struct Planar {
    Subsampling subsampling = Subsampling::None;
    bool fullRange = false;
};

// The planar 8-bit formats libyuv converts; false for any other.
bool PlanarLayout(AVPixelFormat format, Planar& planar) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            planar.fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV420P:
            planar.subsampling = Subsampling::Both;
            return true;
        case AV_PIX_FMT_YUVJ422P:
            planar.fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV422P:
            planar.subsampling = Subsampling::Horizontal;
            return true;
        case AV_PIX_FMT_YUVJ444P:
            planar.fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV444P:
            planar.subsampling = Subsampling::None;
            return true;
        default:
            return false;
    }
}

// swscale's matrix for the picture's colour space tag; BT.601 when it has none or an unknown one.
int SwsColorspace(AVColorSpace space) {
    switch (space) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        default:
            return SWS_CS_DEFAULT;
    }
}

}  // namespace

PictureConverter::~PictureConverter() {
    sws_freeContext(tail_.context);
    sws_freeContext(scale_.context);
}

SwsContext* PictureConverter::Prepare(Scaler& scaler, const Setup& setup) {
    if (scaler.context && setup == scaler.setup)
        return scaler.context;
    sws_freeContext(scaler.context);
    scaler.context =
        sws_getContext(setup.width, setup.height, static_cast<AVPixelFormat>(setup.format), setup.width,
                       setup.height, AV_PIX_FMT_RGBA, setup.flags, nullptr, nullptr, nullptr);
    scaler.setup = setup;
    if (!scaler.context)
        return nullptr;
    // The "J" formats are full range whatever the tag says; swscale has already taken that from them.
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
    sws_getColorspaceDetails(scaler.context, &inverse, &sourceRange, &table, &destinationRange, &brightness,
                             &contrast, &saturation);
    sws_setColorspaceDetails(scaler.context, sws_getCoefficients(setup.space), sourceRange || setup.fullRange,
                             table, destinationRange, brightness, contrast, saturation);
    return scaler.context;
}

bool PictureConverter::Convert(const AVFrame& frame, std::vector<std::uint8_t>& out) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return ConvertPlanes(frame, out);
}

bool PictureConverter::ConvertPlanes(const AVFrame& frame, std::vector<std::uint8_t>& out) {
    const int width = frame.width, height = frame.height;
    Planar planar;
    const int space = SwsColorspace(frame.colorspace);
    // libyuv's BT.709 and BT.2020 constants round the blue factor down (it must fit a signed byte), so those
    // pictures go to swscale's exact path.
    if (!PlanarLayout(static_cast<AVPixelFormat>(frame.format), planar) || space != SWS_CS_DEFAULT)
        return ConvertExact(frame, out);
    const bool fullRange = planar.fullRange || frame.color_range == AVCOL_RANGE_JPEG;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const int tail = planar.subsampling == Subsampling::Both ? 2 : 1;
    if (width % kSwsBlock == 0 && height > tail && height % tail == 0)
        return ConvertFast(frame, tail, fullRange, out);
    // libyuv writes ARGB as B, G, R, A bytes; with the chroma planes swapped and the matching "Yvu" constants
    // the same code writes R, G, B, A, which is the renderer's RGBA32.
    const libyuv::YuvConstants* constants =
        fullRange ? &libyuv::kYvuJPEGConstants : &libyuv::kYvuI601Constants;
    const int stride = width * 4;
    const std::uint8_t *y = frame.data[0], *u = frame.data[2], *v = frame.data[1];
    const int ys = frame.linesize[0], us = frame.linesize[2], vs = frame.linesize[1];
    int rc = -1;
    switch (planar.subsampling) {
        case Subsampling::Both:
            rc = libyuv::I420ToARGBMatrix(y, ys, u, us, v, vs, out.data(), stride, constants, width, height);
            break;
        case Subsampling::Horizontal:
            rc = libyuv::I422ToARGBMatrix(y, ys, u, us, v, vs, out.data(), stride, constants, width, height);
            break;
        case Subsampling::None:
            rc = libyuv::I444ToARGBMatrix(y, ys, u, us, v, vs, out.data(), stride, constants, width, height);
            break;
    }
    return rc == 0;
}

bool PictureConverter::ConvertFast(const AVFrame& frame, int tail, bool fullRange,
                                   std::vector<std::uint8_t>& out) {
    // swscale's unscaled vector converter writes whole blocks of pixels, up to a block past the end of a row.
    // Inside the picture that lands on the next row, which is written afterwards; past the last row it would
    // leave the buffer. So the last rows (one chroma row's worth) are converted apart, into a padded buffer,
    // and copied in.
    const int width = frame.width, height = frame.height, top = height - tail;
    SwsContext* body =
        Prepare(scale_, Setup{width, top, frame.format, SWS_CS_DEFAULT, fullRange, kFastFlags});
    SwsContext* last =
        Prepare(tail_, Setup{width, tail, frame.format, SWS_CS_DEFAULT, fullRange, kFastFlags});
    if (!body || !last)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    int strides[4] = {width * 4, 0, 0, 0};
    std::uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
    if (sws_scale(body, frame.data, frame.linesize, 0, top, planes, strides) != top)
        return false;
    // The tail's source rows: the luma plane's last `tail` rows and the chroma planes' last row.
    const int chromaRow = top / tail;
    const std::uint8_t* source[4] = {
        frame.data[0] + static_cast<std::ptrdiff_t>(top) * frame.linesize[0],
        frame.data[1] + static_cast<std::ptrdiff_t>(chromaRow) * frame.linesize[1],
        frame.data[2] + static_cast<std::ptrdiff_t>(chromaRow) * frame.linesize[2], nullptr};
    padded_.resize(rowBytes * static_cast<std::size_t>(tail) + kConverterPadding);
    planes[0] = padded_.data();
    if (sws_scale(last, source, frame.linesize, 0, tail, planes, strides) != tail)
        return false;
    std::memcpy(out.data() + rowBytes * static_cast<std::size_t>(top), padded_.data(),
                rowBytes * static_cast<std::size_t>(tail));
    return true;
}

bool PictureConverter::ConvertExact(const AVFrame& frame, std::vector<std::uint8_t>& out) {
    const int width = frame.width, height = frame.height;
    const auto format = static_cast<AVPixelFormat>(frame.format);
    // swscale stops the process on a format it does not know, so that is asked first.
    if (!sws_isSupportedInput(format))
        return false;
    // Without SWS_ACCURATE_RND swscale takes its unscaled vector converter, which (FFmpeg 5.1) leaves the
    // last pixels of a row unwritten when the width is not a multiple of its block.
    SwsContext* context =
        Prepare(scale_, Setup{width, height, frame.format, SwsColorspace(frame.colorspace),
                              frame.color_range == AVCOL_RANGE_JPEG, SWS_BILINEAR | SWS_ACCURATE_RND});
    if (!context)
        return false;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    padded_.resize(size + kConverterPadding);
    std::uint8_t* planes[4] = {padded_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(context, frame.data, frame.linesize, 0, height, planes, strides) != height)
        return false;
    out.resize(size);
    std::memcpy(out.data(), padded_.data(), size);
    return true;
}

}  // namespace engine
