#include "engine/media/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "MediaTestData.h"
#include "engine/core/Error.h"

using engine::AudioClip;
using engine::AudioFormat;

namespace {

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
    for (std::int64_t i = 1; i < clip.GetSampleCount(); ++i) {
        const float before = data[(i - 1) * clip.GetChannels() + channel];
        const float now = data[i * clip.GetChannels() + channel];
        if (before < 0 && now >= 0)
            ++rising;
    }
    return rising / clip.GetLength();
}

void ExpectClip(const AudioClip& clip, const Expected& e) {
    EXPECT_EQ(clip.GetChannels(), e.channels);
    EXPECT_EQ(clip.GetFrequency(), e.frequency);
    EXPECT_NEAR(clip.GetLength(), e.length, e.lengthTolerance);
    EXPECT_EQ(clip.GetData().size(), static_cast<std::size_t>(clip.GetSampleCount() * e.channels));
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
        EXPECT_EQ(fromMemory->GetData(), fromFile->GetData());

        // Left to guess, the decoder finds the format from the bytes.
        EXPECT_EQ(AudioClip::FromMemory(bytes, AudioFormat::Unknown)->GetSampleCount(),
                  fromFile->GetSampleCount());
    }
}

TEST(AudioClip, RefusesDataThatIsNotAudioOfTheGivenFormat) {
    const auto wav = ReadBytes(MediaDir() / "beep.wav");
    const std::vector<std::uint8_t> noise(2048, 0x5a);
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
        EXPECT_EQ(resources.Load<AudioClip>(path), clip);
    }
    EXPECT_TRUE(world.Errors().empty());
}

TEST(AudioClip, DamagedPackagedFileIsAnErrorLineNotACrash) {
    const auto dir = TestWorld::NewTempDir("media");
    std::ofstream(dir / "broken.mp3", std::ios::binary) << std::string(512, '\x7f');
    {
        TestWorld world(MediaResources(dir));
        EXPECT_EQ(world.rt.GetResources().Load("broken"), nullptr);
        ASSERT_EQ(world.Errors().size(), 1u);
        EXPECT_NE(world.Errors()[0].find("broken"), std::string::npos);
        EXPECT_NE(world.Errors()[0].find("FormatError"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}
