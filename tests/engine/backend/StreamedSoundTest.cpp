// The app's long sounds decoded a block at a time through the installed decoder: the same samples as a
// whole decode, from any point they are sought to, and again from the start for each pass of a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/AudioStream.h"
#include "engine/media/VideoClip.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Up to `frames` sample frames from where the stream is, read in blocks of `block` frames.
std::vector<float> ReadFrames(AudioStream& stream, std::size_t frames, std::size_t block = 1000) {
    const auto channels = static_cast<std::size_t>(stream.Channels());
    std::vector<float> out;
    std::vector<float> buffer(block * channels);
    while (out.size() < frames * channels) {
        const std::size_t got = stream.Read(buffer);
        if (got == 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got * channels));
    }
    out.resize(std::min(out.size(), frames * channels));
    return out;
}

float LargestDifference(const std::vector<float>& a, const std::vector<float>& whole, std::size_t from) {
    float largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - whole.at(from + i)));
    return largest;
}

struct Sound {
    const char* name;
    fs::path file;
    // How far a sample may be from the whole decode's after a jump.
    float tolerance;
};

TEST(StreamedSoundTest, BlocksAndSeeksGiveTheSamplesOfTheWholeDecode) {
    const fs::path resources = TestWorld::SourceDir() / "Resources";
    const Sound sounds[] = {
        {"Vorbis voice", resources / "Sounds" / "call_script.ogg", 1e-4f},
        // AAC's noise substitution draws its noise afresh after a jump (a sample moved by one is off by up
        // to 0.07 here).
        {"AAC sound track", resources / "Videos" / "quirra_take1.mp4", 0.02f},
    };
    for (const Sound& s : sounds) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<AudioClip> clip =
            AudioClip::FromEncoded(s.name, EncodedAudio{s.file, nullptr, {}});
        ASSERT_TRUE(clip->IsStreamed());
        const std::vector<float> whole = AudioDecoder::DecodeFile(s.file, AudioFormat::Unknown).samples;
        const auto frames = static_cast<std::size_t>(clip->GetSampleCount());
        ASSERT_EQ(whole.size(), frames * static_cast<std::size_t>(clip->GetChannels()));

        // Straight through, in blocks that do not match the codec's: sample for sample.
        const std::unique_ptr<AudioStream> stream = clip->StreamOpener()();
        EXPECT_EQ(ReadFrames(*stream, frames + 10, 777), whole);
        std::vector<float> more(100);
        EXPECT_EQ(stream->Read(more), 0u) << "nothing past the end";

        // From points near the start, in the middle and near the end; past the end nothing comes.
        for (const std::size_t at :
             {std::size_t{0}, std::size_t{300}, std::size_t{20000}, frames / 2, frames - 500}) {
            SCOPED_TRACE("from " + std::to_string(at));
            stream->Seek(static_cast<std::int64_t>(at));
            const std::vector<float> part = ReadFrames(*stream, 4000);
            ASSERT_EQ(part.size(), std::min<std::size_t>(4000, frames - at));
            EXPECT_LT(LargestDifference(part, whole, at), s.tolerance);
        }
        stream->Seek(static_cast<std::int64_t>(frames) + 100);
        EXPECT_TRUE(ReadFrames(*stream, 10).empty());
        // A second pass from the start is the first one again.
        stream->Seek(0);
        EXPECT_EQ(ReadFrames(*stream, frames), whole);
    }
}

}  // namespace
