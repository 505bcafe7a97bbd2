// Every clip the app ships under Resources/Videos and Resources/Sounds loads with the length, rate and size
// it was made with, and each video decodes through the window's decoder to exactly its frames, each at its
// time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioStream.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The frame count and the rate together give the expected length: 674 frames at 15 per second make
// about 44.93 s.
struct VideoCase {
    std::string file;
    std::int64_t frames;
    double frameRate;
    int width;
    int height;
};

// The length serves twice: as the expected duration, and to work out whether the clip should be
// streamed.
struct SoundCase {
    std::string file;
    double seconds;
    int frequency;
    int channels;
};

// What scripts/make-media.sh makes.
const std::vector<VideoCase> kVideos = {
    {"quirra_take1.mp4", 674, 15, 720, 1280},
    {"quirra_take2.mp4", 720, 15, 720, 1280},
    {"quirra_take3.mp4", 748, 15, 720, 1280},
};
const std::vector<SoundCase> kSounds = {
    {"call_script.ogg", 76.840, 22050, 1},
    {"call_voice.ogg", 4.645, 22050, 1},
    {"notification.wav", 0.34, 22050, 1},
    {"ring.wav", 2.0, 22050, 1},
};

fs::path Packaged(const std::string& folder) {
    return TestWorld::SourceDir() / "Resources" / folder;
}

// Looks at the folder itself, not below it, so a subfolder would count as one more name. The set
// makes the order of the directory listing irrelevant.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Serves both tables, since all it needs of a row is its `file`.
template <class Case>
std::set<std::string> Names(const std::vector<Case>& cases) {
    std::set<std::string> names;
    for (const Case& c : cases)
        names.insert(c.file);
    return names;
}

// Comparing whole sets catches both mistakes: a file added to the folder without a row, and a row
// whose file is gone.
TEST(PackagedMediaTest, EveryShippedClipIsInTheTable) {
    EXPECT_EQ(FilesIn(Packaged("Videos")), Names(kVideos));
    EXPECT_EQ(FilesIn(Packaged("Sounds")), Names(kSounds));
}

TEST(PackagedMediaTest, VideosDecodeToEachFrameAtItsTime) {
    for (const VideoCase& c : kVideos) {
        SCOPED_TRACE(c.file);
        const fs::path file = Packaged("Videos") / c.file;
        const auto clip = VideoClip::FromFile(file);
        EXPECT_EQ(clip->GetFrameCount(), c.frames);
        EXPECT_DOUBLE_EQ(clip->GetFrameRate(), c.frameRate);
        EXPECT_NEAR(clip->GetLength(), static_cast<double>(c.frames) / c.frameRate, 1e-3);
        EXPECT_EQ(clip->GetWidth(), c.width);
        EXPECT_EQ(clip->GetHeight(), c.height);

        const auto decoder = VideoDecoder::Open(file, /*loop=*/false);
        std::int64_t decoded = 0;
        // The count below comes to `c.frames` only if the first picture's serial is not 0.
        std::uint64_t lastSerial = 0;
        // Half-way between two frames' times the earlier one shows; each step is a new picture.
        for (std::int64_t i = 0; i < c.frames + 5; ++i) {
            // At 15 frames per second, step 0 asks for 0.033 s, between frame 0 at 0 and frame 1
            // at 0.067, so rounding in either time cannot tip it to a neighbour.
            const double t = (static_cast<double>(i) + 0.5) / c.frameRate;
            const VideoFrame* picture = decoder->SettledFrameAt(t, std::chrono::seconds(10));
            ASSERT_NE(picture, nullptr) << "at " << t;
            ASSERT_EQ(picture->width, c.width);
            ASSERT_EQ(picture->height, c.height);
            // The shipped clips are 4:2:0 in BT.601 colours: handed to the renderer as the decoder's planes.
            ASSERT_EQ(picture->layout, VideoFrame::Layout::Yuv420);
            ASSERT_EQ(picture->colors, VideoFrame::YuvColors::Bt601Limited);
            // The five extra steps ask for times past the end, where the last frame must stay.
            // With 674 frames, steps 674 to 678 still expect frame 673 at about 44.867 s, and its
            // unchanged serial adds nothing to the count.
            const std::int64_t shown = std::min(i, c.frames - 1);
            EXPECT_NEAR(picture->pts, static_cast<double>(shown) / c.frameRate, 1e-3) << "at " << t;
            if (picture->serial != lastSerial)
                ++decoded;
            lastSerial = picture->serial;
        }
        EXPECT_EQ(decoded, c.frames);
        EXPECT_EQ(decoder->TakeError(), "");
    }
}

// Long sounds are streamed (only their headers are read as they load) and read through to their length.
TEST(PackagedMediaTest, SoundsLoadWithTheirLengthAndAreNotSilent) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const auto clip = AudioClip::FromFile(Packaged("Sounds") / c.file);
        EXPECT_NEAR(clip->GetLength(), c.seconds, 0.01);
        EXPECT_EQ(clip->GetFrequency(), c.frequency);
        EXPECT_EQ(clip->GetChannels(), c.channels);
        // Samples are counted per channel: 2.0 s at 22050 Hz is 44100, however many channels there
        // are.
        EXPECT_EQ(clip->GetSampleCount(), std::llround(clip->GetLength() * c.frequency));
        EXPECT_EQ(clip->IsStreamed(), c.seconds >= AudioClip::kStreamedSeconds);
        const auto stream = clip->StreamOpener()();
        // Room for 4096 samples of each channel, interleaved. `Read` returns samples per channel,
        // so the scan below multiplies by the channel count again.
        std::vector<float> block(4096 * static_cast<std::size_t>(c.channels));
        std::int64_t frames = 0;
        float loudest = 0;
        // A read of 0 is the end of the sound.
        while (const std::size_t got = stream->Read(block)) {
            frames += static_cast<std::int64_t>(got);
            for (std::size_t i = 0; i < got * static_cast<std::size_t>(c.channels); ++i)
                loudest = std::max(loudest, std::abs(block[i]));
        }
        EXPECT_EQ(frames, clip->GetSampleCount());
        EXPECT_GT(loudest, 0.1f);
        EXPECT_LE(loudest, 1.0f);
    }
}

}  // namespace
