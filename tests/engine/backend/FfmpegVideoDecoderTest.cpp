// What the FFmpeg video decoder hands to the renderer: 4:2:0 pictures in colours a renderer converts itself
// come as the decoder's own planes, byte for byte what ffmpeg decodes, and stay intact while a copy of the
// frame is held; every other picture comes as RGBA.
#include "engine/backend/ffmpeg/FfmpegVideoDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../media/MediaTestData.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct PlaneSize {
    int width, height;
};

// The first picture of a clip, once the decoder has it.
const VideoFrame* FirstPicture(VideoDecoder& decoder) {
    EXPECT_TRUE(decoder.WaitForPicture(std::chrono::seconds(5)));
    return decoder.FrameAt(0);
}

// The largest difference between `picture`'s planes and `reference`, planes one after another with no gaps
// (ffmpeg's raw output), or -1 when a plane is smaller than its share of the picture.
int LargestDifference(const VideoFrame& picture, const std::vector<std::uint8_t>& reference) {
    const PlaneSize sizes[3] = {{picture.width, picture.height},
                                {(picture.width + 1) / 2, (picture.height + 1) / 2},
                                {(picture.width + 1) / 2, (picture.height + 1) / 2}};
    std::size_t at = 0;
    int largest = 0;
    for (std::size_t p = 0; p < 3; ++p) {
        if (!picture.planes[p] || picture.strides[p] < sizes[p].width)
            return -1;
        for (int y = 0; y < sizes[p].height; ++y)
            for (int x = 0; x < sizes[p].width; ++x, ++at) {
                if (at >= reference.size())
                    return -1;
                const int mine = picture.planes[p][static_cast<std::size_t>(y) * picture.strides[p] + x];
                largest = std::max(largest, std::abs(mine - reference[at]));
            }
    }
    return at == reference.size() ? largest : -1;
}

TEST(FfmpegVideoDecoderTest, A420PictureComesAsTheDecodersPlanesAndOutlivesItsTurn) {
    const std::vector<std::uint8_t> reference = ReadBytes(MediaDir() / "clip-first.yuv");
    ASSERT_EQ(reference.size(), 32u * 24 + 2u * 16 * 12);
    FfmpegVideoDecoder decoder(MediaDir() / "clip.mp4", /*loop=*/false);
    const VideoFrame* first = FirstPicture(decoder);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->layout, VideoFrame::Layout::Yuv420);
    EXPECT_EQ(first->colors, VideoFrame::YuvColors::Bt601Limited);
    EXPECT_EQ(first->width, 32);
    EXPECT_EQ(first->height, 24);
    EXPECT_TRUE(first->rgba.empty());
    EXPECT_EQ(LargestDifference(*first, reference), 0);

    // A copy keeps the picture's planes while the decoder moves on and makes others (the clip's test
    // pattern changes with every picture, so a buffer written again would show).
    const VideoFrame kept = *first;
    for (int i = 0; i < 200 && decoder.FrameAt(1.5)->pts < 1.4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(decoder.Current()->pts, 1.4);
    EXPECT_NE(decoder.Current()->planes[0], kept.planes[0]);
    EXPECT_EQ(LargestDifference(kept, reference), 0);
}

TEST(FfmpegVideoDecoderTest, EachPictureComesInTheFormTheRendererCanDraw) {
    struct Case {
        const char* file;
        VideoFrame::Layout layout;
        VideoFrame::YuvColors colors;
    };
    const Case cases[] = {
        {"clip.mp4", VideoFrame::Layout::Yuv420, VideoFrame::YuvColors::Bt601Limited},
        {"clip-full.mp4", VideoFrame::Layout::Yuv420, VideoFrame::YuvColors::Bt601Full},
        {"clip-bt709.mp4", VideoFrame::Layout::Yuv420, VideoFrame::YuvColors::Bt709Limited},
        // No renderer maps full-range BT.709, nor takes 4:4:4 planes: these are converted.
        {"clip-bt709-full.mp4", VideoFrame::Layout::Rgba, {}},
        {"clip-444.mp4", VideoFrame::Layout::Rgba, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FfmpegVideoDecoder decoder(MediaDir() / c.file, /*loop=*/false);
        const VideoFrame* picture = FirstPicture(decoder);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->height, 24);
        ASSERT_EQ(picture->layout, c.layout);
        if (c.layout == VideoFrame::Layout::Yuv420) {
            EXPECT_EQ(picture->colors, c.colors);
            EXPECT_GE(picture->strides[0], 32);
            EXPECT_GE(picture->strides[1], 16);
            EXPECT_GE(picture->strides[2], 16);
        } else {
            EXPECT_EQ(picture->rgba.size(), 32u * 24 * 4);
            EXPECT_EQ(picture->owner, nullptr);
        }
        EXPECT_EQ(decoder.TakeError(), "");
    }
}

// Steps through a clip a picture at a time, each one shown as it falls due, and let go once shown when
// `letGo` (as a window's renderer does once its texture has it). Gives the distinct buffers the pictures'
// luma came in: the decoder's pool.
std::set<const std::uint8_t*> PoolWhileShowing(const std::filesystem::path& file, int pictures, double rate,
                                               bool letGo) {
    FfmpegVideoDecoder decoder(file, /*loop=*/false);
    std::set<const std::uint8_t*> buffers;
    for (int i = 0; i < pictures; ++i) {
        const VideoFrame* picture = decoder.SettledFrameAt(i / rate, std::chrono::seconds(5));
        if (!picture || !picture->HasPixels() || std::abs(picture->pts - i / rate) > 1e-3) {
            ADD_FAILURE() << "picture " << i << " did not come";
            break;
        }
        buffers.insert(picture->planes[0]);
        if (letGo)
            decoder.LetGo(picture->serial);
    }
    EXPECT_EQ(decoder.TakeError(), "");
    return buffers;
}

TEST(FfmpegVideoDecoderTest, TheDecoderCyclesTwoPicturesWhetherOrNotTheShownOneIsLetGo) {
    struct Case {
        std::filesystem::path file;
        int pictures;
        double rate;
    };
    const Case cases[] = {
        {MediaDir() / "clip.mp4", 20, 10},
        {TestWorld::SourceDir() / "Resources" / "Videos" / "quirra_take1.mp4", 30, 15},
    };
    for (const Case& c : cases) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(c.file.filename().string() + (letGo ? ", let go" : ", kept"));
            EXPECT_EQ(PoolWhileShowing(c.file, c.pictures, c.rate, letGo).size(), 2u);
        }
    }
}

TEST(FfmpegVideoDecoderTest, APictureLetGoGivesItsPixelsBackOnlyWhenTheNextOneNeedsThem) {
    FfmpegVideoDecoder decoder(MediaDir() / "clip.mp4", /*loop=*/false);
    const VideoFrame* first = FirstPicture(decoder);
    ASSERT_NE(first, nullptr);
    const std::uint64_t serial = first->serial;
    // Another serial than the one shown is not this picture.
    decoder.LetGo(serial + 1);
    decoder.FrameAt(0);
    EXPECT_TRUE(decoder.Current()->HasPixels());

    // Let go, the picture keeps what it is but not its pixels, once the worker waits for room.
    decoder.LetGo(serial);
    for (int i = 0; i < 200 && decoder.FrameAt(0)->HasPixels(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const VideoFrame* gone = decoder.Current();
    ASSERT_FALSE(gone->HasPixels());
    EXPECT_EQ(gone->owner, nullptr);
    EXPECT_EQ(gone->serial, serial);
    EXPECT_DOUBLE_EQ(gone->pts, 0);
    EXPECT_EQ(gone->width, 32);

    // Restored, the next picture shows early, with its pixels.
    const VideoFrame* restored = decoder.Restore(std::chrono::seconds(5));
    ASSERT_TRUE(restored->HasPixels());
    EXPECT_GT(restored->serial, serial);
    EXPECT_NEAR(restored->pts, 0.1, 1e-3);
    // FrameAt goes on from there: a time before the next picture keeps it.
    EXPECT_EQ(decoder.FrameAt(0.05)->serial, restored->serial);

    // The last picture of a clip that has ended keeps its pixels: nothing needs its room.
    const VideoFrame* last = decoder.SettledFrameAt(5, std::chrono::seconds(5));
    ASSERT_NEAR(last->pts, 1.9, 1e-3);
    decoder.LetGo(last->serial);
    decoder.FrameAt(5);
    EXPECT_TRUE(decoder.Current()->HasPixels());
    EXPECT_EQ(decoder.Restore(std::chrono::milliseconds(1)), decoder.Current());
}

}  // namespace
