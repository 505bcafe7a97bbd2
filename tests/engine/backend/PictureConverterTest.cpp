// PictureConverter against the colour equations themselves: each pixel of a patterned picture comes out as
// the matrix and range its format and tags call for (the chroma sample of its block, not interpolated), in
// R, G, B, A byte order, for the planar formats and widths that are not a multiple of any vector block.
#include "engine/backend/ffmpeg/PictureConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

using namespace engine;

namespace {

struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};

// A picture whose luma and chroma vary across it, so a swapped plane, a wrong matrix or a shifted row shows.
// With `flatChroma` the chroma is one colour, for a converter that interpolates chroma.
void Fill(AVFrame& f, AVPixelFormat format, int width, int height, bool flatChroma = false) {
    f.format = format;
    f.width = width;
    f.height = height;
    ASSERT_EQ(av_frame_get_buffer(&f, 0), 0);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int cw = -((-width) >> desc->log2_chroma_w), ch = -((-height) >> desc->log2_chroma_h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.data[0][y * f.linesize[0] + x] = static_cast<std::uint8_t>(16 + (x * 7 + y * 3) % 220);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            f.data[1][y * f.linesize[1] + x] =
                static_cast<std::uint8_t>(flatChroma ? 90 : 30 + (x * 11 + y * 5) % 196);
            f.data[2][y * f.linesize[2] + x] =
                static_cast<std::uint8_t>(flatChroma ? 170 : 30 + (x * 3 + y * 13) % 196);
        }
}

struct Matrix {
    double kr, kb;
    bool full;
};

// The expected RGB of one pixel, from the Y'CbCr equations of the matrix.
void Expected(const Matrix& m, int y, int u, int v, int rgb[3]) {
    const double kg = 1 - m.kr - m.kb;
    const double luma = m.full ? y / 255.0 : (y - 16) / 219.0;
    const double cb = (u - 128) / (m.full ? 255.0 : 224.0), cr = (v - 128) / (m.full ? 255.0 : 224.0);
    const double r = luma + 2 * (1 - m.kr) * cr;
    const double b = luma + 2 * (1 - m.kb) * cb;
    const double g = (luma - m.kr * r - m.kb * b) / kg;
    const double channels[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<int>(std::lround(std::clamp(channels[i], 0.0, 1.0) * 255));
}

constexpr Matrix kBt601{0.299, 0.114, false};
constexpr Matrix kBt601Full{0.299, 0.114, true};
constexpr Matrix kBt709{0.2126, 0.0722, false};
constexpr Matrix kBt2020Full{0.2627, 0.0593, true};

struct Case {
    AVPixelFormat format;
    int width, height;
    AVColorSpace space;
    AVColorRange range;
    Matrix matrix;
    bool flatChroma = false;
};

TEST(PictureConverterTest, PlanarPicturesFollowTheirMatrixAndRange) {
    const std::vector<Case> cases = {
        {AV_PIX_FMT_YUV420P, 360, 640, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUV420P, 37, 21, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUV420P, 1, 1, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUVJ420P, 358, 30, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601Full},
        {AV_PIX_FMT_YUV420P, 64, 16, AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG, kBt601Full},
        // These two go through swscale: a width that is not a multiple of 8 is written to its end.
        {AV_PIX_FMT_YUV420P, 66, 18, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, kBt709, true},
        {AV_PIX_FMT_YUV422P, 43, 10, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_JPEG, kBt2020Full, true},
        {AV_PIX_FMT_YUV422P, 45, 12, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUV444P, 33, 9, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUV422P, 48, 10, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
        {AV_PIX_FMT_YUV444P, 40, 6, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, kBt601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(c.format)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " space " + std::to_string(c.space));
        Frame f;
        Fill(*f.frame, c.format, c.width, c.height, c.flatChroma);
        f.frame->colorspace = c.space;
        f.frame->color_range = c.range;
        // A buffer left from a bigger picture is cut to this one's size.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(c.width + 5) * (c.height + 5) * 4, 7);
        PictureConverter converter;
        ASSERT_TRUE(converter.Convert(*f.frame, out));
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.width) * c.height * 4);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(c.format);
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const AVFrame& p = *f.frame;
                const int cx = x >> desc->log2_chroma_w, cy = y >> desc->log2_chroma_h;
                int rgb[3];
                Expected(c.matrix, p.data[0][y * p.linesize[0] + x], p.data[1][cy * p.linesize[1] + cx],
                         p.data[2][cy * p.linesize[2] + cx], rgb);
                const std::uint8_t* px = &out[(static_cast<std::size_t>(y) * c.width + x) * 4];
                for (int i = 0; i < 3; ++i)
                    worst = std::max(worst, std::abs(px[i] - rgb[i]));
                ASSERT_EQ(px[3], 255) << "alpha at " << x << "," << y;
            }
        // The converters work in fixed point: a few steps of 255 off the exact value, never more.
        EXPECT_LE(worst, 4);
    }
}

TEST(PictureConverterTest, OtherFormatsGoThroughTheGeneralConverter) {
    // NV12 (interleaved chroma) of one flat colour: the general converter's filtering cannot blur it.
    Frame f;
    f.frame->format = AV_PIX_FMT_NV12;
    f.frame->width = 360;
    f.frame->height = 6;
    ASSERT_EQ(av_frame_get_buffer(f.frame, 0), 0);
    for (int y = 0; y < 6; ++y)
        std::fill_n(f.frame->data[0] + y * f.frame->linesize[0], 360, 120);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 180; ++x) {
            f.frame->data[1][y * f.frame->linesize[1] + 2 * x] = 90;       // U
            f.frame->data[1][y * f.frame->linesize[1] + 2 * x + 1] = 200;  // V
        }
    std::vector<std::uint8_t> out;
    PictureConverter converter;
    ASSERT_TRUE(converter.Convert(*f.frame, out));
    ASSERT_EQ(out.size(), 360u * 6 * 4);
    int rgb[3];
    Expected(kBt601, 120, 90, 200, rgb);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(out[i + k], rgb[k], 4) << "byte " << i + k;
        ASSERT_EQ(out[i + 3], 255);
    }
}

// With a cover size, a 4:2:0 picture comes at the least size that covers it with its shape kept, a smooth
// picture stays the same picture (each pixel near the full-size conversion at the same place), and one that
// is already small enough, or of another layout, keeps its size.
TEST(PictureConverterTest, APictureThatCannotBeConvertedIsRefused) {
    Frame f;
    // No pixel format, then no size: neither converter takes it, and the buffer is left alone.
    f.frame->format = AV_PIX_FMT_NONE;
    f.frame->width = 8;
    f.frame->height = 8;
    std::vector<std::uint8_t> out(10, 1);
    PictureConverter converter;
    EXPECT_FALSE(converter.Convert(*f.frame, out));
    Fill(*f.frame, AV_PIX_FMT_YUV420P, 8, 8);
    f.frame->width = 0;
    EXPECT_FALSE(converter.Convert(*f.frame, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>(10, 1));
}

}  // namespace
