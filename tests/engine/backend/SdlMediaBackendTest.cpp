/*
 * Plays sounds and videos through the SDL backend and checks what comes out. Where the sound
 * itself matters, SDL's "disk" driver writes the output to a file whose samples are read back;
 * where only the backend's counts matter, the "dummy" driver is enough. The driver is chosen by
 * environment variables, so each test sets them before it builds its backend. Sounds are addressed
 * by a source number, and work that the backend posts to a `MainThreadQueue` waits until the test
 * runs it, in place of the next frame. The video tests poll a decoder directly, and the last one
 * goes through a `VideoPlayer` in a test world.
 */
#include "engine/backend/sdl/SdlMediaBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../media/MediaTestData.h"
#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioStream.h"
#include "engine/media/MediaCodecs.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/runtime/MainThreadQueue.h"
#include "support/CapturedLog.h"

using namespace engine;
using testing::HasSubstr;

namespace {

// What the backend wrote to SDL's "disk" audio device while `play` ran and the sound had `ms` to come out:
// the loudest 16-bit sample from `fromSeconds` on (the device runs at 44100 Hz, stereo).
template <class F>
int LoudestSample(const std::string& tag, F&& play, int ms = 250, double fromSeconds = 0) {
    const auto dir = TestWorld::NewTempDir(tag);
    const auto file = dir / "out.raw";
    // SDL reads both variables as it opens the device, so they must be set before the backend is
    // built.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The inner block destroys the backend before the file is read, so the device is closed
        // and its output complete.
        Log log;
        SdlMediaBackend backend(log);
        EXPECT_TRUE(backend.HasAudio());
        play(backend);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    const auto bytes = ReadBytes(file);
    std::filesystem::remove_all(dir);
    // Without this check an empty file would give 0 and pass for silence.
    EXPECT_GT(bytes.size(), 1000u) << "the disk device wrote nothing";
    int loudest = 0;
    // Cut to a whole stereo frame first, then multiplied by its 4 bytes, so that reading starts on
    // a sample: 0.65 s is frame 28665, byte 114660.
    for (auto i = static_cast<std::size_t>(fromSeconds * 44100) * 4; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        // Widened before `abs`, since -32768 has no positive counterpart in 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

// Runs what the backend posted to the main thread, as the next frame would.
void RunPosted(MainThreadQueue& queue) {
    // Runs on the test's own thread. A channel whose sound ended by itself goes on counting as
    // playing until this is called.
    for (const auto& task : queue.Take())
        task();
}

// Half a second, short enough to be held in memory, which makes it the counterpart of the streamed
// tone below.
std::unique_ptr<AudioClip> Beep() {
    return AudioClip::FromFile(MediaDir() / "beep.wav");
}

// Four seconds of a steady level: long enough to be streamed.
std::unique_ptr<AudioClip> LongTone() {
    // 88200 equal samples, so whichever stretch of the output is looked at, its loudest sample
    // should be near 0.5 * 32768 = 16384.
    return std::make_unique<AudioClip>("tone", 1, 22050, std::vector<float>(22050 * 4, 0.5f));
}

TEST(SdlMediaBackendTest, PlayingClipsReachTheDeviceAndSilenceDoesNot) {
    const auto beep = Beep();
    const int full = LoudestSample("audio-full", [&](SdlMediaBackend& b) {
        // The three settings are volume, loop and mute, in that order.
        b.PlayAudio(1, *beep, {1, false, false});
    });
    const int quiet = LoudestSample("audio-quiet", [&](SdlMediaBackend& b) {
        b.PlayAudio(1, *beep, {0.25f, false, false});
    });
    const int oneShot =
        LoudestSample("audio-shot", [&](SdlMediaBackend& b) { b.PlayOneShot(1, *beep, 1, false); });
    const auto tone = LongTone();
    const int streamed = LoudestSample("audio-long", [&](SdlMediaBackend& b) {
        b.PlayAudio(1, *tone, {1, false, false});
    });
    const int streamedShot =
        LoudestSample("audio-long-shot", [&](SdlMediaBackend& b) { b.PlayOneShot(1, *tone, 1, false); });
    // A sound started muted has no stream open yet, so here the update has to open one.
    const int unmuted = LoudestSample("audio-long-unmuted", [&](SdlMediaBackend& b) {
        b.PlayAudio(1, *tone, {1, false, true});
        b.UpdateAudio(1, {1, false, false});
    });
    EXPECT_GT(full, 3000);
    EXPECT_GT(oneShot, 3000);
    // At its level of 0.5 (16384), give or take the resampler's ripple where the level steps up from silence.
    for (const int level : {streamed, streamedShot, unmuted}) {
        // The bounds tell the right level from half of it (8192) and from full scale (32768).
        EXPECT_GT(level, 15000);
        EXPECT_LT(level, 20000);
    }
    EXPECT_GT(quiet, 300);
    // Leaves room around the quarter volume: if the full beep peaks at 4000, anything from 301 to
    // 2399 will do.
    EXPECT_LT(quiet, full * 0.6);

    struct Case {
        const char* name;
        std::function<void(SdlMediaBackend&)> play;
    };
    // Each of these must give exactly 0, so a single stray sample fails. Most of them loop, so a
    // sound that wrongly went on would not run out before the measuring ends.
    const Case silent[] = {
        {"nothing played", [](SdlMediaBackend&) {}},
        {"muted",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *beep, {1, true, true});
         }},
        {"muted one-shot", [&](SdlMediaBackend& b) { b.PlayOneShot(1, *beep, 1, true); }},
        {"stopped at once",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *beep, {1, true, false});
             b.PlayOneShot(1, *beep, 1, false);
             // One stop has to end both the clip and the one-shot, as they share source 1.
             b.StopAudio(1);
         }},
        {"muted while playing",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *beep, {1, true, false});
             b.UpdateAudio(1, {1, true, true});
         }},
        {"long, muted",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *tone, {1, false, true});
         }},
        {"long, stopped at once",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *tone, {1, true, false});
             b.PlayOneShot(1, *tone, 1, false);
             b.StopAudio(1);
         }},
        {"long, muted while playing",
         [&](SdlMediaBackend& b) {
             b.PlayAudio(1, *tone, {1, false, false});
             b.UpdateAudio(1, {1, false, true});
         }},
    };
    for (const Case& c : silent)
        EXPECT_EQ(LoudestSample("audio-silent", c.play), 0) << c.name;
}

// The beep ends at 0.5 s and the search starts at 0.65 s, leaving a margin for its tail. The
// output runs to about 0.9 s, inside the second pass of a loop, which lasts until 1.0 s.
TEST(SdlMediaBackendTest, ALoopingClipGoesOnPastItsEndAndAPlainOneDoesNot) {
    const auto beep = Beep();  // 0.5 s
    const int looping = LoudestSample(
        "audio-loop",
        [&](SdlMediaBackend& b) {
            b.PlayAudio(1, *beep, {1, true, false});
        },
        900, 0.65);
    const int once = LoudestSample(
        "audio-once",
        [&](SdlMediaBackend& b) {
            b.PlayAudio(1, *beep, {1, false, false});
        },
        900, 0.65);
    EXPECT_GT(looping, 3000);
    EXPECT_EQ(once, 0);
}

TEST(SdlMediaBackendTest, StoppingOneSourceLeavesAnotherPlaying) {
    const auto beep = Beep();
    const int loudest = LoudestSample("audio-two", [&](SdlMediaBackend& b) {
        b.PlayAudio(1, *beep, {1, true, false});
        b.PlayAudio(2, *beep, {1, true, false});
        // Both sources play the same clip, so the stop has to go by the source number and not by
        // the clip.
        b.StopAudio(1);
    });
    EXPECT_GT(loudest, 3000);
}

TEST(SdlMediaBackendTest, ALongSoundIsDecodedOnlyWhileItIsHeard) {
    // Nothing needs to be heard here: the test reads only the count of open streams.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    SdlMediaBackend backend(log);
    ASSERT_TRUE(backend.HasAudio());
    const auto tone = LongTone();
    backend.PlayAudio(1, *tone, {1, true, true});
    EXPECT_EQ(backend.StreamingSounds(), 0) << "muted: nothing opened";
    backend.UpdateAudio(1, {1, true, false});
    EXPECT_EQ(backend.StreamingSounds(), 1);
    backend.UpdateAudio(1, {0.5f, true, true});
    EXPECT_EQ(backend.StreamingSounds(), 0) << "muted again: its stream let go";
    backend.PlayOneShot(1, *tone, 1, false);
    // Unmuting opens the clip's stream again beside the one-shot's own, which makes two.
    backend.UpdateAudio(1, {0.5f, true, false});
    EXPECT_EQ(backend.StreamingSounds(), 2) << "the clip and the one-shot";
    backend.StopAudio(1);
    EXPECT_EQ(backend.StreamingSounds(), 0);
    // A stopped source is forgotten, so an update cannot revive it. This differs from a sound that
    // ran to its end by itself, which an update with loop on starts again.
    backend.UpdateAudio(1, {1, true, false});
    EXPECT_EQ(backend.StreamingSounds(), 0) << "nothing comes back once stopped";
}

// A long sound whose data turns out damaged once it plays.
class Damaged final : public AudioStream {
  public:
    int Channels() const override { return 1; }
    int Frequency() const override { return 22050; }
    // Fails on the first read, not on opening, so the clip loads and starts like a good one and
    // the error comes up while it plays.
    std::size_t Read(std::span<float>) override {
        throw FormatError("audio decoding failed: Invalid data found when processing input");
    }
    void Seek(std::int64_t) override {}
};

TEST(SdlMediaBackendTest, ADamagedLongSoundEndsWithOneErrorLine) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The codecs are shared by the whole process, so a copy is kept to put back at the end; later
    // tests need the real decoders.
    const MediaCodecs installed = BackendSlot<MediaCodecs>::Require("the test needs decoders");
    MediaCodecs damaged = installed;
    // Reports 220500 samples at 22050 Hz, ten seconds, so that the half-second beep file counts as
    // long enough to stream.
    damaged.probeAudio = [](const EncodedAudio&) { return AudioInfo{1, 22050, 22050 * 10}; };
    damaged.openAudio = [](const EncodedAudio&) -> std::unique_ptr<AudioStream> {
        return std::make_unique<Damaged>();
    };
    // Must come before the clip is loaded, as loading is what probes the file.
    BackendSlot<MediaCodecs>::Install(damaged);
    // Declared outside the block so that the clip outlives the backend playing it.
    std::unique_ptr<AudioClip> voice;
    {
        CapturedLog captured;
        // Declared before the backend, and so destroyed after it, because the backend holds a
        // pointer to it.
        MainThreadQueue queue;
        SdlMediaBackend backend(captured.log, &queue);
        voice = AudioClip::FromFile(MediaDir() / "beep.wav");
        ASSERT_TRUE(voice->IsStreamed());
        backend.PlayAudio(1, *voice, {1, false, false});
        // The read fails away from this thread, so the test waits for the report to be posted, for
        // about 2 s at the least before it gives up.
        for (int i = 0; i < 400 && queue.Empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto& task : queue.Take())
            task();
        ASSERT_EQ(captured.lines.size(), 1u);
        EXPECT_EQ(captured.lines[0].first, LogLevel::Error);
        EXPECT_THAT(captured.lines[0].second, HasSubstr("sound 'beep' stopped: audio decoding failed"));
        // The next call gives its channel back.
        backend.UpdateAudio(1, {0.5f, false, false});
        EXPECT_EQ(backend.StreamingSounds(), 0);
        // Gives a second report time to arrive, so that the count of one below means something.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunPosted(queue);
        EXPECT_EQ(captured.lines.size(), 1u) << "said once";
    }
    BackendSlot<MediaCodecs>::Install(installed);
}

// The loudest 16-bit sample the disk device writes while `ms` pass.
int LoudestFor(const std::filesystem::path& file, int ms) {
    // Whatever is in the file by now was written earlier; only what is added during the wait is
    // searched.
    const auto from = std::filesystem::file_size(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const auto bytes = ReadBytes(file);
    int loudest = 0;
    // Clearing the lowest bit puts the start on a whole sample if the size was caught at an odd
    // byte: 1001 becomes 1000.
    for (auto i = static_cast<std::size_t>(from) & ~std::size_t{1}; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, &bytes[i], 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST(SdlMediaBackendTest, AStreamedSoundThatEndsLeavesTheFeederAndCanStillLoopOrPlayAgain) {
    const auto dir = TestWorld::NewTempDir("audio-ended");
    const auto file = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        Log log;
        MainThreadQueue queue;
        SdlMediaBackend backend(log, &queue);
        ASSERT_TRUE(backend.HasAudio());
        // Just long enough to be streamed.
        const AudioClip tone("tone", 1, 22050, std::vector<float>(22050 * 3, 0.5f));
        // Taken before the call to play, so the measured time cannot come out shorter than the
        // sound really had.
        const auto start = std::chrono::steady_clock::now();
        backend.PlayAudio(1, tone, {1, false, false});
        EXPECT_EQ(backend.FedSounds(), 1);
        // With no further call: the feeder drops it by itself once it has been heard to the end, and the next
        // frame gives its channel back, so nothing counts as playing at rest.
        while (backend.FedSounds() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(6))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto ended = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(backend.FedSounds(), 0);
        // The tone lasts 3 s, and 50 ms are allowed for the sound being dropped slightly early.
        EXPECT_GE(ended, std::chrono::milliseconds(2950)) << "dropped before it was heard out";
        // The sound leaves the feeder before the matching task is sure to be in the queue, so the
        // task gets a moment to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunPosted(queue);
        EXPECT_EQ(backend.PlayingChannels(), 0);
        EXPECT_LT(LoudestFor(file, 300), 50) << "silence once over";

        // A loop turned on late (the source's clock may still count the clip as playing) starts it again.
        backend.UpdateAudio(1, {1, true, false});
        EXPECT_EQ(backend.FedSounds(), 1);
        EXPECT_GT(LoudestFor(file, 400), 15000);
        backend.StopAudio(1);
        // Sound already handed to the device still comes out after the stop, so it is let through
        // before silence is measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_LT(LoudestFor(file, 300), 50);
        EXPECT_EQ(backend.FedSounds(), 0);
        EXPECT_EQ(backend.PlayingChannels(), 0);

        // The times below are counted from here and not from the previous step, since the
        // measuring in between takes 400 ms itself.
        const auto again = std::chrono::steady_clock::now();
        backend.PlayAudio(1, tone, {1, false, false});
        EXPECT_GT(LoudestFor(file, 400), 15000) << "played again";
        // Turned on in its last moments, once its end is already queued: it goes on past its end, frames and
        // all.
        std::this_thread::sleep_until(again + std::chrono::milliseconds(2700));
        // At 2.7 s of 3 s, the loop flag arrives when only 300 ms of the pass are left.
        backend.UpdateAudio(1, {1, true, false});
        // 200 ms past the end of the first pass, so what is heard from here on can only come from
        // the loop.
        std::this_thread::sleep_until(again + std::chrono::milliseconds(3200));
        // If the end of the first pass was posted before the loop took hold, running that task
        // must not take the channel from the sound still playing.
        RunPosted(queue);
        EXPECT_GT(LoudestFor(file, 400), 15000) << "looping on from the end of the pass";
        RunPosted(queue);
        EXPECT_EQ(backend.PlayingChannels(), 1) << "the loop still plays";
    }
    std::filesystem::remove_all(dir);
}

// What the browser's loop counts before it suspends its output at rest.
TEST(SdlMediaBackendTest, AChannelStopsCountingOnceItsSoundEndsWhetherHeldInMemoryOrStreamed) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    MainThreadQueue queue;
    SdlMediaBackend backend(log, &queue);
    ASSERT_TRUE(backend.HasAudio());
    const auto beep = Beep();  // 0.5 s, in memory
    const AudioClip tone("tone", 1, 22050, std::vector<float>(22050 * 3, 0.5f));
    backend.PlayAudio(1, *beep, {1, false, false});
    backend.PlayAudio(2, tone, {1, false, false});
    backend.PlayOneShot(3, tone, 1, false);
    EXPECT_EQ(backend.PlayingChannels(), 3);
    // Frames go on meanwhile, as at rest, and nothing else reaches the backend.
    const auto frames = [&](int ms) {
        // Each step sleeps at least 20 ms, so the call lasts no less than `ms`, and posted work is
        // run at every step as in a running app.
        for (int at = 0; at < ms; at += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            RunPosted(queue);
        }
    };
    // 0.9 s is past the beep's 0.5 s but well short of the two 3 s sounds, so exactly one channel
    // should be gone.
    frames(900);
    EXPECT_EQ(backend.PlayingChannels(), 2) << "the clip in memory ended by itself";
    // With the 900 ms before it this makes at least 3.5 s, past the end of both long sounds.
    frames(2600);
    EXPECT_EQ(backend.PlayingChannels(), 0) << "the streamed clip and one-shot ended too";
    EXPECT_EQ(backend.FedSounds(), 0);
}

TEST(SdlMediaBackendTest, WithoutASoundDeviceAudioIsSkippedWithOneWarning) {
    // SDL knows no driver of this name, so opening the device fails on any machine, with or
    // without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log log;
    std::vector<std::string> warnings;
    // Attached before the backend is built, because the warning comes from its constructor.
    log.AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning)
            warnings.push_back(text);
    });
    SdlMediaBackend backend(log);
    EXPECT_FALSE(backend.HasAudio());
    const auto beep = Beep();
    // Playing and stopping without a device must do nothing and add no second warning; the matcher
    // below accepts exactly one.
    backend.PlayAudio(1, *beep, {});
    backend.StopAudio(1);
    EXPECT_THAT(warnings, testing::ElementsAre(HasSubstr("no audio")));
}

// What the process writes to its standard error (descriptor 2, where C libraries print) while `action` runs.
template <class F>
std::string StandardErrorOf(F&& action) {
    const auto file = TestWorld::NewTempDir("stderr") / "err.txt";
    // Text already buffered belongs to the real standard error, so it is written out before the
    // descriptor is switched.
    std::fflush(stderr);
    const int saved = dup(2);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    // Descriptor 2 now refers to the file by itself, so this one is no longer needed.
    close(fd);
    action();
    // Flushed while the file is still in place; later, the action's buffered text would go to the
    // real standard error and be missed.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SdlMediaBackendTest, WithoutASoundDeviceTheSoundLibrariesPrintNothing) {
    // ALSA on a machine without a card: its library has its own error lines for every failed probe.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    Log log;
    std::vector<std::string> warnings;
    log.AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning)
            warnings.push_back(text);
    });
    // Held by pointer so that it can be built inside the capture and still be asked about its
    // device afterwards.
    std::unique_ptr<SdlMediaBackend> backend;
    const std::string printed = StandardErrorOf([&] { backend = std::make_unique<SdlMediaBackend>(log); });
    // With a working device no probe fails, so there would be no silence to check.
    if (backend->HasAudio())
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(printed, "");
    EXPECT_THAT(warnings, testing::ElementsAre(HasSubstr("no audio")));
}

TEST(SdlMediaBackendTest, VideoDecodesPicturesAtTheClipsTimesAndLoops) {
    const auto decoder = VideoDecoder::Open(MediaDir() / "clip.mp4", true);
    EXPECT_EQ(decoder->Width(), 32);
    EXPECT_EQ(decoder->Height(), 24);
    ASSERT_TRUE(decoder->WaitForPicture(std::chrono::seconds(5)));
    const VideoFrame* first = decoder->FrameAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 32);
    EXPECT_EQ(first->height, 24);
    EXPECT_DOUBLE_EQ(first->pts, 0);
    const std::uint64_t serial = first->serial;
    // Still the first picture until the next one is due (10 per second).
    EXPECT_EQ(decoder->FrameAt(0.05)->serial, serial);

    // Each later time shows the picture due then; past the end the clip starts over.
    for (double t : {0.35, 1.0, 1.95, 0.1}) {
        const VideoFrame* picture = nullptr;
        // `FrameAt` gives what has been decoded so far, so the same time is asked for again until
        // its picture arrives, for at least a second before giving up.
        for (int i = 0; i < 200; ++i) {
            picture = decoder->FrameAt(t);
            // At ten pictures per second the one due is the last at or before `t`: 0.35 gives 0.3
            // and 1.95 gives 1.9. The final 0.1 lies before the time asked for last, so it can
            // only be met by starting over.
            if (picture && std::abs(picture->pts - std::floor(t * 10) / 10) < 1e-3)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->pts, std::floor(t * 10) / 10, 1e-3) << "at " << t;
    }
}

TEST(SdlMediaBackendTest, WebmWithoutFrameCountDecodesToo) {
    const auto decoder = VideoDecoder::Open(MediaDir() / "loop.webm", false);
    ASSERT_TRUE(decoder->WaitForPicture(std::chrono::seconds(5)));
    ASSERT_NE(decoder->FrameAt(0), nullptr);
    EXPECT_EQ(decoder->FrameAt(0)->width, 16);
    // Not looping: the last picture stays after the end.
    const VideoFrame* last = nullptr;
    for (int i = 0; i < 200 && !(last && last->pts > 0.9); ++i) {
        // 5 s lies past the end, so repeated calls move on to the last picture and stay there.
        last = decoder->FrameAt(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->pts, 0.9);
}

TEST(SdlMediaBackendTest, PlayersSwitchAndStopAndABadClipIsOneErrorLine) {
    TestWorld world(MediaResources());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto owned = std::make_unique<SdlMediaBackend>(world.rt.GetLog());
    // The backend is handed over to the media system on the next line; this reference stays usable
    // while that system owns it.
    SdlMediaBackend& backend = *owned;
    MediaSystem::Of(world.rt).SetBackend(std::move(owned));

    auto& player = world.rt.CreateSceneObject("Video").AddComponent<VideoPlayer>();
    player.SetClip(world.rt.GetResources().Load<VideoClip>("clip"));
    // Setting the clip is enough to start a decoder, kept under the player's instance id.
    ASSERT_NE(backend.Decoder(player.GetInstanceId()), nullptr);
    // The wait comes before the frame is run, because a frame can only show a picture that is
    // already decoded.
    ASSERT_TRUE(backend.Decoder(player.GetInstanceId())->WaitForPicture(std::chrono::seconds(5)));
    world.Frames(1);
    ASSERT_NE(backend.CurrentVideoFrame(), nullptr);
    EXPECT_EQ(backend.CurrentVideoFrame()->width, 32);

    // A new clip replaces the old one at once.
    player.SetClip(world.rt.GetResources().Load<VideoClip>("loop"));
    // The old clip's picture must be gone even before the new clip has one to show. Their widths,
    // 32 and 16, tell the two apart.
    EXPECT_EQ(backend.CurrentVideoFrame(), nullptr);
    ASSERT_TRUE(backend.Decoder(player.GetInstanceId())->WaitForPicture(std::chrono::seconds(5)));
    world.Frames(1);
    ASSERT_NE(backend.CurrentVideoFrame(), nullptr);
    EXPECT_EQ(backend.CurrentVideoFrame()->width, 16);

    player.Stop();
    EXPECT_EQ(backend.Decoder(player.GetInstanceId()), nullptr);
    EXPECT_EQ(backend.CurrentVideoFrame(), nullptr);

    // A clip whose file went bad after loading: one error line, nothing shown.
    const auto dir = TestWorld::NewTempDir("badvideo");
    std::ofstream(dir / "broken.mp4") << "not a video";
    // Built directly from made-up figures instead of loaded, so the bad file is first met when the
    // clip is played.
    VideoClip broken(dir / "broken.mp4", 1, 10, 10, 32, 24);
    // Drops what the steps above logged, so that the single error expected below is this clip's.
    world.ClearLog();
    backend.PlayVideo(99, broken, true);
    // Asking to show a video that could not start must neither add a second error nor bring up a
    // picture.
    backend.ShowVideoFrame(99, 0, 0);
    EXPECT_THAT(world.Errors(), testing::ElementsAre(HasSubstr("cannot be played")));
    EXPECT_EQ(backend.CurrentVideoFrame(), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
