/*
 * Checks how a runtime's MediaSystem passes audio and video calls to its backend. Components call
 * the media system, which forwards to whichever backend is installed: the recorder, which keeps
 * calls as events, or the counting class below. Tests build a world over the sample media folder,
 * drive components through it, then compare what arrived. Installing another backend makes the
 * recorder unavailable until a null one is set, so recorder pointers are fetched again afterwards.
 */
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MediaTestData.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::MediaSystem;
using engine::RecordingMediaBackend;
using engine::VideoClip;
using engine::VideoPlayer;

namespace {

// A stand-in for a device backend: it only counts what reaches it, into counters that may outlive it.
struct Counts {
    int audioPlays = 0;
    int audioStops = 0;
    int videoPlays = 0;
    int videoStops = 0;
    int framesShown = 0;
};

// MediaSystem takes ownership of the backend through a unique_ptr, so a test can't rely on the
// object after the world ends. It keeps its own shared_ptr to the counters instead.
class CountingBackend final : public engine::MediaBackend {
  public:
    explicit CountingBackend(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) {}
    void PlayAudio(int, const AudioClip&, const engine::AudioSettings&) override { ++counts_->audioPlays; }
    // One-shots and setting updates are accepted but not counted, so the totals cover only starts,
    // stops and shown frames.
    void PlayOneShot(int, const AudioClip&, float, bool) override {}
    void UpdateAudio(int, const engine::AudioSettings&) override {}
    void StopAudio(int) override { ++counts_->audioStops; }
    void PlayVideo(int, const VideoClip&, bool) override { ++counts_->videoPlays; }
    void ShowVideoFrame(int, double, std::int64_t) override { ++counts_->framesShown; }
    void StopVideo(int) override { ++counts_->videoStops; }

  private:
    std::shared_ptr<Counts> counts_;
};

}  // namespace

TEST(MediaSystem, EachRuntimeHasItsOwnRecorder) {
    TestWorld first(MediaResources());
    TestWorld second(MediaResources());
    auto& a = MediaSystem::Of(first.rt);
    EXPECT_EQ(&MediaSystem::Of(first.rt), &a);
    // A fatal check, because the recorder is dereferenced further down.
    ASSERT_NE(RecordingMediaBackend::Of(first.rt), nullptr);
    EXPECT_NE(RecordingMediaBackend::Of(second.rt), RecordingMediaBackend::Of(first.rt));

    auto& source = first.rt.CreateSceneObject("s").AddComponent<AudioSource>();
    EXPECT_EQ(&MediaSystem::For(source), &a);
    source.SetClip(first.rt.GetResources().Load<AudioClip>("beep"));
    source.Play();
    // One Play gives exactly one event: setting the clip beforehand records nothing, and the other
    // runtime's recorder stays empty.
    EXPECT_EQ(RecordingMediaBackend::Of(first.rt)->Events().size(), 1u);
    EXPECT_TRUE(RecordingMediaBackend::Of(second.rt)->Events().empty());
}

TEST(MediaSystem, AnInstalledBackendReceivesTheCallsAndNullRestoresTheRecorder) {
    TestWorld world(MediaResources());
    auto& media = MediaSystem::Of(world.rt);
    auto counts = std::make_shared<Counts>();
    media.SetBackend(std::make_unique<CountingBackend>(counts));
    // Of answers null while some other backend is installed, so callers must check it before use.
    EXPECT_EQ(RecordingMediaBackend::Of(world.rt), nullptr);

    auto& object = world.rt.CreateSceneObject("s");
    auto& source = object.AddComponent<AudioSource>();
    auto& player = object.AddComponent<VideoPlayer>();
    source.SetClip(world.rt.GetResources().Load<AudioClip>("beep"));
    source.Play();
    player.SetClip(world.rt.GetResources().Load<VideoClip>("loop"));
    // Three frames are 0.05 s at 60 frames a second, well inside the 0.5 s beep. The audio stop
    // counted below therefore comes from deactivating the object and not from the clip running
    // out.
    world.Frames(3);
    object.SetActive(false);
    EXPECT_EQ(counts->audioPlays, 1);
    EXPECT_EQ(counts->audioStops, 1);
    // Nobody called Play on the player: setting a clip on an enabled player started it.
    EXPECT_EQ(counts->videoPlays, 1);
    EXPECT_EQ(counts->videoStops, 1);
    // The first frame at the start, then one a frame.
    EXPECT_EQ(counts->framesShown, 4);

    media.SetBackend(nullptr);
    ASSERT_NE(RecordingMediaBackend::Of(world.rt), nullptr);
    EXPECT_TRUE(RecordingMediaBackend::Of(world.rt)->Events().empty());
}

TEST(MediaSystem, RecordedEventsReadAsLines) {
    TestWorld world(MediaResources());
    auto& rec = *RecordingMediaBackend::Of(world.rt);
    auto& source = world.rt.CreateSceneObject("s").AddComponent<AudioSource>();
    // Events name their source by instance id, which is read here because the test can't know it
    // in advance.
    const std::string tag = "#" + std::to_string(source.GetInstanceId());
    source.SetClip(world.rt.GetResources().Load<AudioClip>("beep"));
    source.SetVolume(0.5f);
    source.Play();
    // A quarter of a second leaves the 0.5 s beep still sounding, so Stop has something to end and
    // records its own event at t=0.25.
    world.Seconds(0.25);
    source.Stop();
    ASSERT_EQ(rec.Events().size(), 2u);
    EXPECT_EQ(rec.Events()[0].ToString(), "AudioPlay " + tag + " clip=beep volume=0.5 loop=0 mute=0 t=0");
    EXPECT_EQ(rec.Events()[1].ToString(), "AudioStop " + tag + " t=0.25");
    rec.ClearEvents();
    EXPECT_TRUE(rec.Events().empty());
}

TEST(MediaSystem, WhatPlaysWhenTheRuntimeEndsIsStoppedOnTheBackendStillInstalled) {
    // Declared outside the block so that the counts can still be read after the world, and with it
    // the media system, has been torn down.
    auto counts = std::make_shared<Counts>();
    {
        TestWorld world(MediaResources());
        MediaSystem::Of(world.rt).SetBackend(std::make_unique<CountingBackend>(counts));
        auto& object = world.rt.CreateSceneObject("s");
        auto& source = object.AddComponent<AudioSource>();
        source.SetClip(world.rt.GetResources().Load<AudioClip>("beep"));
        source.SetLoop(true);
        source.Play();
        // No frame runs after this. Both the beep and the video are still playing when the block
        // closes, so teardown has to deliver each stop while the counting backend is in place.
        object.AddComponent<VideoPlayer>().SetClip(world.rt.GetResources().Load<VideoClip>("loop"));
    }
    EXPECT_EQ(counts->audioStops, 1);
    EXPECT_EQ(counts->videoStops, 1);
}

// A long headless run must not keep every media call: with a limit the record keeps the newest calls, at
// most twice the limit, counts what it dropped, and what the sources do is unaffected.
TEST(MediaSystem, ARecordWithALimitDropsTheOldestCallsAndCountsThem) {
    TestWorld world(MediaResources());
    auto& rec = *RecordingMediaBackend::Of(world.rt);
    rec.SetEventLimit(3);
    auto& source = world.rt.CreateSceneObject("s").AddComponent<AudioSource>();
    const auto beep = world.rt.GetResources().Load<AudioClip>("beep");
    source.SetClip(beep);
    source.SetLoop(true);
    source.Play();
    // Every one-shot below has its own volume, so the list of volumes shows which events survived
    // and in what order. Exact comparison works because dividing 3 by 10 as floats rounds to the
    // same value as the literal 0.3f.
    const auto volumes = [&rec] {
        std::vector<float> found;
        for (const engine::MediaEvent& e : rec.Events())
            found.push_back(e.volume);
        return found;
    };
    for (int i = 1; i <= 4; ++i)
        source.PlayOneShot(beep, static_cast<float>(i) / 10);
    // The looping play and four one-shots make five events. That is over the limit of 3 but under
    // twice the limit, so nothing has been dropped yet.
    EXPECT_EQ(rec.Events().size(), 5u);
    EXPECT_EQ(rec.EventsDropped(), 0u);

    // The sixth event reaches twice the limit, and the record is cut back to the newest three. The
    // play, 0.1 and 0.2 go, leaving 0.3, 0.4 and 0.5.
    source.PlayOneShot(beep, 0.5f);
    EXPECT_EQ(volumes(), (std::vector<float>{0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(rec.EventsDropped(), 3u);
    // Three more fill the record to six again, and the second cut removes 0.3, 0.4 and 0.5, which
    // brings the dropped total to 6.
    for (int i = 6; i <= 8; ++i)
        source.PlayOneShot(beep, static_cast<float>(i) / 10);
    EXPECT_EQ(volumes(), (std::vector<float>{0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(rec.EventsDropped(), 6u);
    // The play that started the clip is long gone from the record; the source's state is not.
    EXPECT_EQ(rec.PlayingClip(source.GetInstanceId()), "beep");

    // Clearing also sets the dropped count back to zero, so it counts from the last clear.
    rec.ClearEvents();
    EXPECT_TRUE(rec.Events().empty());
    EXPECT_EQ(rec.EventsDropped(), 0u);
}
