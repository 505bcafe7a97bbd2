/*
 * Checks that audio files decode to the right shape, length and pitch, and that bad input is
 * reported by the right kind of error. Clips are made from a file, from bytes in memory and
 * through the resource loader, and the results are compared with a table of known tones or with
 * each other. Later tests build WAV files in memory to compare sample layouts value by value.
 * Sample data is interleaved, so its size is the sample count times the channels.
 */
#include "engine/media/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "MediaTestData.h"
#include "engine/core/Error.h"

using engine::AudioClip;
using engine::AudioFormat;

namespace {

// What a decoded test file must show; length is in seconds and tone in hertz.
struct Expected {
    const char* file;
    AudioFormat format;
    int channels;
    int frequency;
    double length;
    double lengthTolerance;
    double tone;
};

// The lossy codecs' block padding is trimmed to the container's length, up to rounding.
const Expected kClips[] = {
    {"beep.wav", AudioFormat::Wav, 1, 8000, 0.5, 1e-9, 440},
    {"chime.ogg", AudioFormat::OggVorbis, 2, 22050, 0.75, 0.001, 660},
    {"blip.mp3", AudioFormat::Mpeg, 1, 22050, 1.0, 0.001, 880},
};

// The tone's pitch in one channel, from its rising zero crossings.
double ToneOf(const AudioClip& clip, int channel) {
    const auto& data = clip.GetData();
    int rising = 0;
    // Starts at 1 because each step also reads the frame before. The sample count is per channel,
    // so frame i of a channel sits at i * channels + channel.
    for (std::int64_t i = 1; i < clip.GetSampleCount(); ++i) {
        const float before = data[(i - 1) * clip.GetChannels() + channel];
        const float now = data[i * clip.GetChannels() + channel];
        // Zero belongs to the upper side, so a sample of exactly 0 on the way up is counted once,
        // not twice or missed.
        if (before < 0 && now >= 0)
            ++rising;
    }
    // One rising crossing per cycle: about 220 of them in 0.5 s make 440 Hz. The clip must not
    // have zero length.
    return rising / clip.GetLength();
}

void ExpectClip(const AudioClip& clip, const Expected& e) {
    EXPECT_EQ(clip.GetChannels(), e.channels);
    EXPECT_EQ(clip.GetFrequency(), e.frequency);
    EXPECT_NEAR(clip.GetLength(), e.length, e.lengthTolerance);
    EXPECT_EQ(clip.GetData().size(), static_cast<std::size_t>(clip.GetSampleCount() * e.channels));
    // Testing each channel separately catches a silent or misplaced one. A crossing lost at either
    // end moves the 0.5 s clip by just 2 Hz, well inside the 5 percent (22 Hz at 440).
    for (int c = 0; c < e.channels; ++c)
        EXPECT_NEAR(ToneOf(clip, c), e.tone, e.tone * 0.05) << "channel " << c;
}

}  // namespace

TEST(AudioClip, DecodesEachFormatFromFileAndFromMemory) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.file);
        auto fromFile = AudioClip::FromFile(MediaDir() / e.file);
        ExpectClip(*fromFile, e);
        EXPECT_EQ(fromFile->GetName(), std::filesystem::path(e.file).stem());

        const auto bytes = ReadBytes(MediaDir() / e.file);
        auto fromMemory = AudioClip::FromMemory(bytes, e.format, "download");
        ExpectClip(*fromMemory, e);
        EXPECT_EQ(fromMemory->GetName(), "download");
        // Exact equality is intended: the same bytes must decode to the same samples whichever way
        // they arrive.
        EXPECT_EQ(fromMemory->GetData(), fromFile->GetData());

        // Left to guess, the decoder finds the format from the bytes.
        EXPECT_EQ(AudioClip::FromMemory(bytes, AudioFormat::Unknown)->GetSampleCount(),
                  fromFile->GetSampleCount());
    }
}

TEST(AudioClip, RefusesDataThatIsNotAudioOfTheGivenFormat) {
    const auto wav = ReadBytes(MediaDir() / "beep.wav");
    const std::vector<std::uint8_t> noise(2048, 0x5a);
    // Twenty bytes end inside the header, before any sample data.
    std::vector<std::uint8_t> cut(wav.begin(), wav.begin() + 20);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        AudioFormat format;
    } cases[] = {
        {"wav bytes read as ogg", wav, AudioFormat::OggVorbis},
        {"noise", noise, AudioFormat::Mpeg},
        {"noise, guessed", noise, AudioFormat::Unknown},
        {"a header cut short", cut, AudioFormat::Wav},
        {"nothing", {}, AudioFormat::Wav},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(AudioClip::FromMemory(c.bytes, c.format), engine::FormatError) << c.what;
    }
    // A missing file is an IoError, kept apart from the FormatError for unusable contents.
    EXPECT_THROW(AudioClip::FromFile(MediaDir() / "absent.wav"), engine::IoError);
}

TEST(AudioClip, LoadsAsPackagedResourcesOncePerPath) {
    TestWorld world(MediaResources());
    auto& resources = world.rt.GetResources();
    for (const char* path : {"beep", "chime", "blip"}) {
        auto* clip = resources.Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->GetName(), path);
        EXPECT_GT(clip->GetLength(), 0.4);
        // The same pointer must come back, so a second load does not create a second clip.
        EXPECT_EQ(resources.Load<AudioClip>(path), clip);
    }
    EXPECT_TRUE(world.Errors().empty());
}

TEST(AudioClip, DamagedPackagedFileIsAnErrorLineNotACrash) {
    const auto dir = TestWorld::NewTempDir("media");
    // The temporary stream closes the file at the end of this statement, before the world below
    // reads it.
    std::ofstream(dir / "broken.mp3", std::ios::binary) << std::string(512, '\x7f');
    {
        // The inner block ends the world's life before its directory is removed.
        TestWorld world(MediaResources(dir));
        EXPECT_EQ(world.rt.GetResources().Load("broken"), nullptr);
        // Must hold before the message is indexed below. The failure costs one line, which names
        // both the resource and the kind of error.
        ASSERT_EQ(world.Errors().size(), 1u);
        EXPECT_NE(world.Errors()[0].find("broken"), std::string::npos);
        EXPECT_NE(world.Errors()[0].find("FormatError"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

namespace {

// A WAV file in memory holding `values` (interleaved) in the given sample layout.
std::vector<std::uint8_t> MakeWav(int formatTag, int bits, int channels, int rate,
                                  const std::vector<double>& values) {
    std::vector<std::uint8_t> data;
    // Writes the low byte first, as WAV requires: 16 in four bytes becomes 10 00 00 00 in hex.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto text = [&](const char* four) { data.insert(data.end(), four, four + 4); };
    const int bytesPerSample = bits / 8;
    const auto dataSize = static_cast<std::uint32_t>(values.size() * bytesPerSample);
    text("RIFF");
    // Counts all that follows this field: 4 bytes for "WAVE", 24 for the format chunk with its
    // header and 8 for the data chunk's header, then the samples.
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(formatTag, 2);
    put(channels, 2);
    put(rate, 4);
    // Bytes per second: 11025 * 2 * 2 = 44100 for 16-bit stereo. The next field is the size of one
    // frame, here 4.
    put(rate * channels * bytesPerSample, 4);
    put(channels * bytesPerSample, 2);
    put(bits, 2);
    text("data");
    put(dataSize, 4);
    for (double v : values) {
        if (formatTag == 3) {
            const float f = static_cast<float>(v);
            std::uint32_t raw;
            // Copies the float's bit pattern; a cast would convert the number instead.
            std::memcpy(&raw, &f, sizeof raw);
            put(raw, 4);
        } else if (bits == 8) {
            // 8-bit samples are unsigned around 128, so 0.5 becomes 192 and -1 becomes 0. Values
            // must stay below 1, as 1.0 would give 256 and wrap to 0.
            put(static_cast<std::uint32_t>(128 + v * 128), 1);
        } else {
            const double scale = static_cast<double>(1u << (bits - 2)) * 2;  // 2^(bits-1) without overflow
            // Going through a signed type gives negatives their two's complement bits, and put
            // keeps the low bytes: -0.5 in 16 bits is -16384, stored as 00 C0.
            put(static_cast<std::uint32_t>(static_cast<std::int32_t>(v * scale)), bytesPerSample);
        }
    }
    return data;
}

}  // namespace

// The values are multiples of 0.25, which even 8 bits hold exactly, so one tight tolerance serves
// all the layouts.
TEST(AudioClip, EverySampleLayoutDecodesToTheSameValues) {
    // Stereo, three sample frames: left and right differ so a mix-up of the channel order shows.
    const std::vector<double> values = {0.0, 0.5, -0.5, 0.25, 0.75, -1.0};
    const struct {
        const char* what;
        int formatTag, bits;
    } layouts[] = {
        {"unsigned 8-bit", 1, 8}, {"signed 16-bit", 1, 16}, {"signed 24-bit", 1, 24},
        {"signed 32-bit", 1, 32}, {"32-bit float", 3, 32},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        auto clip =
            AudioClip::FromMemory(MakeWav(layout.formatTag, layout.bits, 2, 11025, values), AudioFormat::Wav);
        EXPECT_EQ(clip->GetChannels(), 2);
        EXPECT_EQ(clip->GetFrequency(), 11025);
        EXPECT_EQ(clip->GetSampleCount(), 3);
        ASSERT_EQ(clip->GetData().size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(clip->GetData()[i], values[i], 1e-6) << i;
    }
}
