// The app's long sounds decoded a block at a time through the installed decoder: the same samples as a
// whole decode, from any point they are sought to, and again from the start for each pass of a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Error.h"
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

namespace {

// Sample frame `i` of the generated WAV below: left and right differ, and no two neighbours are equal.
std::int16_t WavSample(std::size_t i, int channel) {
    const auto v = static_cast<std::int16_t>(static_cast<int>(i * 37 % 2001) - 1000);
    return channel == 0 ? v : static_cast<std::int16_t>(-v);
}

// A 16-bit stereo PCM WAV of `frames` sample frames at 8000 Hz, with another chunk after its data (as tools
// append tags), whose bytes are not sound.
void WriteWav(const fs::path& file, std::size_t frames) {
    std::vector<char> bytes;
    auto put = [&](std::uint32_t v, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto dataSize = static_cast<std::uint32_t>(frames * 4);
    constexpr std::uint32_t kTagSize = 64;
    text("RIFF");
    put(4 + 24 + 8 + dataSize + 8 + kTagSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(8000, 4);
    put(8000 * 4, 4);
    put(4, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    for (std::size_t i = 0; i < frames; ++i) {
        put(static_cast<std::uint16_t>(WavSample(i, 0)), 2);
        put(static_cast<std::uint16_t>(WavSample(i, 1)), 2);
    }
    text("LIST");
    put(kTagSize, 4);
    bytes.insert(bytes.end(), kTagSize, '\x7f');
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(StreamedSoundTest, APcmWavIsItsSamplesWhereverItIsSoughtAndNothingAfterItsData) {
    constexpr std::size_t kFrames = 32000;  // 4 s: long enough to be streamed
    const fs::path file = TestWorld::NewTempDir("pcm-wav") / "long.wav";
    WriteWav(file, kFrames);
    std::vector<float> expected;
    for (std::size_t i = 0; i < kFrames; ++i) {
        for (int c = 0; c < 2; ++c)
            expected.push_back(static_cast<float>(WavSample(i, c)) / 32768.0f);
    }
    EXPECT_EQ(AudioDecoder::DecodeFile(file, AudioFormat::Wav).samples, expected);

    const std::unique_ptr<AudioClip> clip = AudioClip::FromEncoded("long", EncodedAudio{file, nullptr, {}});
    ASSERT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->GetSampleCount(), static_cast<std::int64_t>(kFrames));
    const std::unique_ptr<AudioStream> stream = clip->StreamOpener()();
    EXPECT_EQ(ReadFrames(*stream, kFrames + 10, 777), expected);
    for (const std::size_t at :
         {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{20001}, kFrames - 10}) {
        SCOPED_TRACE("from " + std::to_string(at));
        stream->Seek(static_cast<std::int64_t>(at));
        const std::vector<float> part = ReadFrames(*stream, 5000);
        const std::vector<float> want(
            expected.begin() + static_cast<std::ptrdiff_t>(at * 2),
            expected.begin() + static_cast<std::ptrdiff_t>(std::min(kFrames, at + 5000) * 2));
        EXPECT_EQ(part, want);
    }
    stream->Seek(static_cast<std::int64_t>(kFrames) + 100);
    EXPECT_TRUE(ReadFrames(*stream, 10).empty());
}

// The file changed under a clip that loaded from its headers: reading stops (short, or with FormatError or
// IoError), never hangs or crashes.
TEST(StreamedSoundTest, AFileDamagedAfterLoadingEndsTheSoundOrIsAnError) {
    const fs::path source = TestWorld::SourceDir() / "Resources" / "Sounds" / "call_script.ogg";
    const fs::path take = TestWorld::SourceDir() / "Resources" / "Videos" / "quirra_take2.mp4";
    struct Damage {
        const char* what;
        fs::path original;
        std::function<void(const fs::path&)> apply;
    };
    const auto truncate = [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); };
    const auto scramble = [](const fs::path& file) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 3));
        for (int i = 0; i < 20000; ++i)
            f.put(static_cast<char>(i * 131 % 251));
    };
    const Damage damages[] = {
        {"Vorbis cut in half", source, truncate},
        {"Vorbis scrambled in the middle", source, scramble},
        {"Vorbis removed", source, [](const fs::path& file) { fs::remove(file); }},
        {"MP4 cut in half", take, truncate},
        {"MP4 scrambled in the middle", take, scramble},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const fs::path dir = TestWorld::NewTempDir("damaged-sound");
        const fs::path file = dir / d.original.filename();
        fs::copy_file(d.original, file);
        const std::unique_ptr<AudioClip> clip = AudioClip::FromFile(file);
        ASSERT_TRUE(clip->IsStreamed());
        d.apply(file);
        std::int64_t frames = 0;
        try {
            const std::unique_ptr<AudioStream> stream = clip->StreamOpener()();
            std::vector<float> block(4096);
            for (int i = 0; i < 100000; ++i) {
                const std::size_t got = stream->Read(block);
                if (got == 0)
                    break;
                frames += static_cast<std::int64_t>(got);
            }
        } catch (const Error&) {
        }
        EXPECT_LE(frames, clip->GetSampleCount());
        fs::remove_all(dir);
    }
}

}  // namespace
