// A streamed sound as the mixer hears it, without a device: the feeder's Fill and the mixer's effect called
// in turn, against the same sound converted whole by SDL.
#include "engine/backend/sdl/SdlSoundStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/media/SampleAudioStream.h"

using namespace engine;

namespace {

constexpr int kRate = 22050;
const SdlSoundStream::Device kDevice{44100, AUDIO_S16SYS, 2};
constexpr std::size_t kFrameBytes = 4;

// 3.5 s of a rising tone, so that any sample out of place shows.
std::shared_ptr<const std::vector<float>> Tone() {
    std::vector<float> samples(static_cast<std::size_t>(kRate * 3.5));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * (200 + 100 * t) * t));
    }
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

// `passes` of the samples through one converter, as the device would get them whole.
std::vector<std::uint8_t> ConvertedWhole(const std::vector<float>& samples, int passes) {
    SDL_AudioStream* convert = SDL_NewAudioStream(AUDIO_F32SYS, 1, kRate, kDevice.format,
                                                  static_cast<Uint8>(kDevice.channels), kDevice.frequency);
    for (int i = 0; i < passes; ++i)
        SDL_AudioStreamPut(convert, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
    SDL_AudioStreamFlush(convert);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(convert)));
    out.resize(
        static_cast<std::size_t>(SDL_AudioStreamGet(convert, out.data(), static_cast<int>(out.size()))));
    SDL_FreeAudioStream(convert);
    return out;
}

// What the mixer takes, 1024 frames a pass with the ring topped up before each, up to `limit` bytes or
// until the sound has finished.
std::vector<std::uint8_t> Mixed(SdlSoundStream& sound, std::size_t limit) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> pass(1024 * kFrameBytes);
    while (out.size() < limit && !sound.Finished()) {
        EXPECT_EQ(sound.Fill(), "");
        SdlSoundStream::Effect(0, pass.data(), static_cast<int>(pass.size()), &sound);
        out.insert(out.end(), pass.begin(), pass.end());
    }
    return out;
}

std::int16_t SampleAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    std::int16_t v = 0;
    std::memcpy(&v, &bytes[index * 2], 2);
    return v;
}

// Bytes up to the silence at the end.
std::size_t Heard(const std::vector<std::uint8_t>& bytes) {
    std::size_t heard = bytes.size();
    while (heard > 0 && bytes[heard - 1] == 0)
        --heard;
    return heard;
}

// The largest difference between the 16-bit samples of `mixed` and those of `reference` from byte `from`.
// SDL's converter rounds by a step at most differently when given the sound in other blocks.
int LargestDifference(const std::vector<std::uint8_t>& mixed, std::size_t count,
                      const std::vector<std::uint8_t>& reference, std::size_t from = 0) {
    int largest = 0;
    for (std::size_t i = 0; i < count / 2; ++i)
        largest = std::max(largest, std::abs(SampleAt(mixed, i) - SampleAt(reference, from / 2 + i)));
    return largest;
}

std::int64_t Now() {
    return static_cast<std::int64_t>(SDL_GetTicks64());
}

// Starts in the future: from the very first sample, however long the test takes to open it.
std::int64_t FromTheStart() {
    return Now() + 60000;
}

AudioStreamOpener Opener(std::shared_ptr<const std::vector<float>> samples) {
    return [samples] { return std::make_unique<SampleAudioStream>(samples, 1, kRate); };
}

TEST(SdlSoundStreamTest, ItPlaysTheWholeSoundWithoutAGapThenSilence) {
    const auto tone = Tone();
    const std::vector<std::uint8_t> whole = ConvertedWhole(*tone, 1);
    SdlSoundStream sound(Opener(tone), "tone", kDevice, static_cast<std::int64_t>(tone->size()), false,
                         FromTheStart());
    const std::vector<std::uint8_t> mixed = Mixed(sound, whole.size() * 2);
    EXPECT_TRUE(sound.Finished());
    ASSERT_EQ(Heard(mixed), Heard(whole)) << "as long as the sound, then silence";
    EXPECT_LE(LargestDifference(mixed, Heard(whole), whole), 1);
}

TEST(SdlSoundStreamTest, ALoopGoesOnSeamlesslyAndStopsAtThePassEndOnceTurnedOff) {
    const auto tone = Tone();
    const std::vector<std::uint8_t> two = ConvertedWhole(*tone, 2);
    const std::size_t pass = two.size() / 2;
    SdlSoundStream sound(Opener(tone), "tone", kDevice, static_cast<std::int64_t>(tone->size()), true,
                         FromTheStart());
    std::vector<std::uint8_t> mixed = Mixed(sound, pass * 3 / 2);
    ASSERT_FALSE(sound.Finished());
    // Turned off in the second pass: it plays out and nothing of a third comes.
    sound.SetLoop(false);
    const std::vector<std::uint8_t> rest = Mixed(sound, pass * 4);
    mixed.insert(mixed.end(), rest.begin(), rest.end());
    EXPECT_TRUE(sound.Finished());
    // What two passes converted as one give, seam included.
    ASSERT_EQ(Heard(mixed), Heard(two));
    EXPECT_LE(LargestDifference(mixed, Heard(two), two), 1);
}

TEST(SdlSoundStreamTest, ItStartsWhereItWouldBeByThenOrNotAtAllOnceOver) {
    const auto tone = Tone();
    const std::vector<std::uint8_t> whole = ConvertedWhole(*tone, 1);
    const auto frames = static_cast<std::int64_t>(tone->size());
    // Started a second ago: a second's sound less is heard, and it ends with the sound.
    SdlSoundStream late(Opener(tone), "tone", kDevice, frames, false, Now() - 1000);
    const std::vector<std::uint8_t> mixed = Mixed(late, whole.size());
    const std::size_t heard = Heard(mixed);
    const double missing = static_cast<double>(Heard(whole) - heard) / kFrameBytes / kDevice.frequency;
    EXPECT_GE(missing, 0.99);
    EXPECT_LT(missing, 1.25);
    // Past the converter's first few samples, the rest of the sound in place.
    constexpr std::size_t kSettle = 256;
    EXPECT_LE(LargestDifference(std::vector<std::uint8_t>(mixed.begin() + kSettle, mixed.end()),
                                heard - kSettle, whole, Heard(whole) - heard + kSettle),
              1);

    // Over before it opened; a loop started as long ago is part-way through a pass.
    SdlSoundStream over(Opener(tone), "tone", kDevice, frames, false, Now() - 10000);
    EXPECT_EQ(over.Fill(), "");
    EXPECT_TRUE(over.Finished());
    SdlSoundStream loop(Opener(tone), "tone", kDevice, frames, true, Now() - 10000);
    EXPECT_FALSE(Mixed(loop, 4096).empty());
    EXPECT_FALSE(loop.Finished());
}

// A sound that counts how many of it are open.
class Counted final : public AudioStream {
  public:
    Counted(std::shared_ptr<const std::vector<float>> samples, int& open)
        : inner_(std::move(samples), 1, kRate), open_(open) {
        ++open_;
    }
    ~Counted() override { --open_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int Channels() const override { return 1; }
    int Frequency() const override { return kRate; }
    std::size_t Read(std::span<float> out) override { return inner_.Read(out); }
    void Seek(std::int64_t frame) override { inner_.Seek(frame); }

  private:
    SampleAudioStream inner_;
    int& open_;
};

TEST(SdlSoundStreamTest, AnEndedSoundLetsItsDecoderGoOnceQueuedAndItsRingOnceHeard) {
    const auto tone = Tone();
    const auto frames = static_cast<std::int64_t>(tone->size());
    std::vector<std::uint8_t> pass(1024 * kFrameBytes);
    const auto mixOnce = [&](SdlSoundStream& sound) {
        SdlSoundStream::Effect(0, pass.data(), static_cast<int>(pass.size()), &sound);
    };
    struct Case {
        const char* name;
        bool loop;
        // When it started: from the first sample, or long enough ago to be over before it opens.
        std::int64_t started;
        // Played until it is over, as the mixer and the feeder would.
        std::function<void(SdlSoundStream&, int& open)> play;
    };
    const Case cases[] = {
        {"played out", false, FromTheStart(),
         [&](SdlSoundStream& sound, int& open) {
             while (!sound.AllQueued()) {
                 ASSERT_EQ(sound.Fill(), "");
                 mixOnce(sound);
             }
             EXPECT_EQ(open, 0) << "the decoder goes once everything is queued";
             EXPECT_EQ(sound.RingCapacity(), SdlSoundStream::kRingBytes) << "the ring is still being heard";
             EXPECT_FALSE(sound.Spent());
             Mixed(sound, SIZE_MAX);
         }},
        {"a loop turned off", true, FromTheStart(),
         [&](SdlSoundStream& sound, int&) {
             Mixed(sound, 64 * 1024);
             sound.SetLoop(false);
             Mixed(sound, SIZE_MAX);
         }},
        {"over before it opened", false, Now() - 10000,
         [&](SdlSoundStream& sound, int&) { EXPECT_EQ(sound.Fill(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int open = 0;
        SdlSoundStream sound([tone, &open] { return std::make_unique<Counted>(tone, open); }, "tone", kDevice,
                             frames, c.loop, c.started);
        c.play(sound, open);
        ASSERT_TRUE(sound.Finished());
        // The mixer's next pass finds it over and reads its ring no more; the feeder's next Fill lets it go.
        mixOnce(sound);
        EXPECT_TRUE(sound.Spent());
        EXPECT_EQ(sound.Fill(), "");
        EXPECT_EQ(open, 0);
        EXPECT_EQ(sound.RingCapacity(), 0u);
        mixOnce(sound);
        EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

// A sound whose data turns bad after its first blocks.
class Breaking final : public AudioStream {
  public:
    explicit Breaking(std::shared_ptr<const std::vector<float>> samples)
        : inner_(std::move(samples), 1, kRate) {}
    int Channels() const override { return 1; }
    int Frequency() const override { return kRate; }
    std::size_t Read(std::span<float> out) override {
        if (++reads_ > 3)
            throw FormatError("audio decoding failed: Invalid data found when processing input");
        return inner_.Read(out);
    }
    void Seek(std::int64_t frame) override { inner_.Seek(frame); }

  private:
    SampleAudioStream inner_;
    int reads_ = 0;
};

TEST(SdlSoundStreamTest, DamageEndsTheSoundWithOneErrorAndSilence) {
    const auto tone = Tone();
    SdlSoundStream sound([tone] { return std::make_unique<Breaking>(tone); }, "voice", kDevice,
                         static_cast<std::int64_t>(tone->size()), false, FromTheStart());
    std::vector<std::uint8_t> pass(4096);
    // Nothing decoded yet: silence, and it is not over.
    SdlSoundStream::Effect(0, pass.data(), static_cast<int>(pass.size()), &sound);
    EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE(sound.Finished());

    EXPECT_THAT(sound.Fill(), testing::AllOf(testing::HasSubstr("sound 'voice' stopped"),
                                             testing::HasSubstr("Invalid data")));
    EXPECT_EQ(sound.Fill(), "") << "said once";
    EXPECT_TRUE(sound.Finished());
    SdlSoundStream::Effect(0, pass.data(), static_cast<int>(pass.size()), &sound);
    EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(sound.Spent()) << "the mixer reads what it had decoded no more";
    EXPECT_EQ(sound.Fill(), "");
    EXPECT_EQ(sound.RingCapacity(), 0u);

    SdlSoundStream unopenable([]() -> std::unique_ptr<AudioStream> { throw IoError("cannot read take.mp4"); },
                              "take", kDevice, 1000, false, FromTheStart());
    EXPECT_THAT(unopenable.Fill(), testing::HasSubstr("cannot read take.mp4"));
    EXPECT_TRUE(unopenable.Finished());
}

}  // namespace
