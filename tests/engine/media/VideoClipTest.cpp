/*
 * Checks what a VideoClip reports about a media file: length, rate, frame count, size, and which
 * frame belongs to a time. Clips are opened either directly from a path or by name through a
 * world's resources. Files that can't serve as video must fail with an error type that tells why.
 */
#include "engine/media/VideoClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "MediaTestData.h"
#include "engine/core/Error.h"

using engine::VideoClip;

TEST(VideoClip, ReadsLengthRateFramesAndSize) {
    // The container of loop.webm carries no frame count, so its 25 frames have to come from
    // elsewhere; they agree with 1 s at 25 fps.
    const struct {
        const char* file;
        double length;
        double rate;
        std::int64_t frames;
        int width, height;
    } cases[] = {
        {"clip.mp4", 2.0, 10, 20, 32, 24},
        {"loop.webm", 1.0, 25, 25, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto clip = VideoClip::FromFile(MediaDir() / c.file);
        EXPECT_NEAR(clip->GetLength(), c.length, 0.05);
        EXPECT_DOUBLE_EQ(clip->GetFrameRate(), c.rate);
        EXPECT_EQ(clip->GetFrameCount(), c.frames);
        EXPECT_EQ(clip->GetWidth(), c.width);
        EXPECT_EQ(clip->GetHeight(), c.height);
        EXPECT_EQ(clip->GetFilePath(), MediaDir() / c.file);
    }
}

// The demuxer a file's name suggests is tried first; a file it refuses is probed as any other.
TEST(VideoClip, AClipIsReadWhateverItsNameSays) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("videoclip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(MediaDir() / "loop.webm", dir / "loop.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    // MP4 content under an upper-case name of another container, the reverse of the case above.
    std::filesystem::copy_file(MediaDir() / "clip.mp4", dir / "clip.MKV",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(VideoClip::FromFile(dir / "loop.mp4")->GetFrameCount(), 25);
    EXPECT_EQ(VideoClip::FromFile(dir / "clip.MKV")->GetFrameCount(), 20);
    std::filesystem::remove_all(dir);
}

TEST(VideoClip, FrameAtStaysInsideTheClip) {
    auto clip = VideoClip::FromFile(MediaDir() / "clip.mp4");
    // At 10 fps the frame is the time multiplied by ten and rounded down, held between 0 and 19.
    // So 0.099 s gives 0.99 and frame 0, 1.95 s gives 19.5 and frame 19, and 5 s, past the end,
    // stays on 19.
    EXPECT_EQ(clip->FrameAt(-1), 0);
    EXPECT_EQ(clip->FrameAt(0), 0);
    EXPECT_EQ(clip->FrameAt(0.3), 3);
    EXPECT_EQ(clip->FrameAt(0.099), 0);
    EXPECT_EQ(clip->FrameAt(1.95), 19);
    EXPECT_EQ(clip->FrameAt(5), 19);
}

TEST(VideoClip, RefusesFilesWithoutVideo) {
    // A readable file without a picture is a format error, while a missing file is an I/O error,
    // so callers can tell the two apart.
    EXPECT_THROW(VideoClip::FromFile(MediaDir() / "beep.wav"), engine::FormatError);
    EXPECT_THROW(VideoClip::FromFile(MediaDir() / "absent.mp4"), engine::IoError);
}

TEST(VideoClip, LoadsAsPackagedResources) {
    TestWorld world(MediaResources());
    // Resources are asked for by file name without the extension.
    auto* clip = world.rt.GetResources().Load<VideoClip>("loop");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), "loop");
    EXPECT_EQ(world.rt.GetResources().Load<VideoClip>("clip")->GetFrameCount(), 20);
}
