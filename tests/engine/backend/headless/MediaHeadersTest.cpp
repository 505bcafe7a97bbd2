// The header reader the headless backend loads clips with, checked against the real decoder (this
// executable runs over the player's backends) and against damaged files.

#include "engine/backend/headless/MediaHeaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/AudioDecoder.h"
#include "engine/media/MediaCodecs.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A missing file gives an empty vector and no error, so a caller that needs the bytes must check.
std::vector<std::uint8_t> Load(const std::string& relative) {
    std::ifstream in(TestWorld::SourceDir() / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the four bytes of the first `tag` with `value` (big-endian) `offset` bytes before it.
void Patch(std::vector<std::uint8_t>& bytes, const std::string& tag, std::ptrdiff_t offset,
           std::uint32_t value) {
    // The first match wins, and offset counts from the tag's first byte, negative for before it
    // and positive for after. An MP4 box stores its size in the four bytes ahead of its type,
    // hence -4 in the cases below; 0 overwrites the tag itself.
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end()) << tag;
    at += offset;
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

TEST(MediaHeadersTest, VideoHeadersAgreeWithTheDecoder) {
    for (const char* file :
         {"tests/data/media/clip.mp4", "tests/data/media/talk.mp4", "Resources/Videos/quirra_take1.mp4"}) {
        SCOPED_TRACE(file);
        const auto path = TestWorld::SourceDir() / file;
        const VideoInfo decoded = BackendSlot<MediaCodecs>::Require("test").probeVideo(path);
        const VideoInfo read = MediaHeaders::ProbeMp4(path);
        // Length, rate and frame count are allowed small differences: 0.05 s, half a frame per
        // second and one frame. The picture size and the sound track flag must match exactly.
        EXPECT_NEAR(read.length, decoded.length, 0.05);
        EXPECT_NEAR(read.frameRate, decoded.frameRate, 0.5);
        EXPECT_NEAR(static_cast<double>(read.frameCount), static_cast<double>(decoded.frameCount), 1);
        EXPECT_EQ(read.width, decoded.width);
        EXPECT_EQ(read.height, decoded.height);
        EXPECT_EQ(read.hasSoundTrack, decoded.hasSoundTrack);
    }
}

TEST(MediaHeadersTest, SilenceLastsAsLongAsTheDecodedSound) {
    for (const char* file :
         {"tests/data/media/beep.wav", "tests/data/media/chime.ogg", "Resources/Sounds/ring.wav",
          "Resources/Sounds/call_script.ogg", "tests/data/media/talk.mp4"}) {
        SCOPED_TRACE(file);
        const auto path = TestWorld::SourceDir() / file;
        const DecodedAudio decoded = AudioDecoder::DecodeFile(path, AudioFormat::Unknown);
        const DecodedAudio silence = MediaHeaders::SilenceOf(path, AudioFormat::Unknown);
        EXPECT_EQ(silence.channels, decoded.channels);
        EXPECT_EQ(silence.frequency, decoded.frequency);
        // Samples of all channels lie in one vector, so 0.05 s is scaled by both rate and
        // channels: at 44100 Hz stereo it would be 0.05 x 44100 x 2 = 4410 samples.
        const double tolerance = 0.05 * decoded.frequency * decoded.channels;
        EXPECT_NEAR(static_cast<double>(silence.samples.size()), static_cast<double>(decoded.samples.size()),
                    tolerance);
        EXPECT_TRUE(
            std::all_of(silence.samples.begin(), silence.samples.end(), [](float s) { return s == 0; }));
    }
}

TEST(MediaHeadersTest, DamagedVideoHeadersAreRefusedWithTheirFault) {
    const std::vector<std::uint8_t> good = Load("tests/data/media/clip.mp4");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // An empty message is found in any text, so the truncated file needs to raise FormatError and
    // nothing more. In mvhd, offset 16 skips the tag, the version and flags and two 4-byte times,
    // 4 + 4 + 4 + 4, and reaches the timescale of a version 0 header.
    const std::vector<Case> cases = {
        {"truncated", [](auto& b) { b.resize(b.size() / 2); }, ""},
        {"moov size beyond the file", [](auto& b) { Patch(b, "moov", -4, 0x7fffffff); },
         "beyond what holds it"},
        {"box size below its header", [](auto& b) { Patch(b, "mvhd", -4, 3); }, "beyond what holds it"},
        {"no mvhd", [](auto& b) { Patch(b, "mvhd", 0, 0x66726565); }, "no movie header"},
        {"timescale 0", [](auto& b) { Patch(b, "mvhd", 16, 0); }, "timescale of 0"},
        {"empty", [](auto& b) { b.clear(); }, "no movie header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so faults do not add up.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        try {
            MediaHeaders::ProbeMp4Bytes(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message));
        }
    }
}

TEST(MediaHeadersTest, DamagedSoundHeadersAreRefused) {
    std::vector<std::uint8_t> wav = Load("tests/data/media/beep.wav");
    // Offset 4 skips the tag to the size behind it. Patch writes big-endian and WAV is
    // little-endian, but the bytes 7f ff ff 7f read the same both ways.
    Patch(wav, "data", 4, 0x7fffff7f);  // the chunk size, little-endian 0x7fffff7f: past the end
    EXPECT_THROW(MediaHeaders::SilenceOfBytes(wav, AudioFormat::Wav), FormatError);
    std::vector<std::uint8_t> ogg = Load("tests/data/media/chime.ogg");
    // An Ogg page header has at least 27 bytes, so 20 end inside the first one.
    ogg.resize(20);
    EXPECT_THROW(MediaHeaders::SilenceOfBytes(ogg, AudioFormat::OggVorbis), FormatError);
    // 64 zero bytes carry no known signature, so with Unknown there is no format to settle on.
    EXPECT_THROW(MediaHeaders::SilenceOfBytes(std::vector<std::uint8_t>(64, 0), AudioFormat::Unknown),
                 FormatError);
}

}  // namespace
