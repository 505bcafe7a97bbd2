/*
 * Checks when an audio source sounds, for how long and what it tells the media backend. The
 * backend here records events and keeps the current state for each source, looked up by instance
 * id, so tests can compare the source's own answers with what reached the backend. World time
 * moves just when a test calls Seconds, which makes clip ends exact. A source has one main clip
 * plus one-shots that sound over it, and the two are looked up separately.
 */
#include "engine/media/AudioSource.h"

#include <gtest/gtest.h>

#include <functional>

#include "MediaTestData.h"
#include "engine/assets/Template.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::MediaEvent;
using Kind = engine::MediaEvent::Kind;

namespace {

// beep is 0.5 s long, blip about 1 s.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest()
        : world(MediaResources()),
          rec(*engine::RecordingMediaBackend::Of(world.rt)),
          beep(world.rt.GetResources().Load<AudioClip>("beep")),
          blip(world.rt.GetResources().Load<AudioClip>("blip")) {}

    // Play-on-enable by itself makes no event here: the source has no clip yet, and setting one
    // later on an enabled source does not start it. Tests that want sound call Play or enable the
    // source again.
    AudioSource& MakeSource(bool playOnEnable = true) {
        auto& source = world.rt.CreateSceneObject("speaker").AddComponent<AudioSource>();
        source.SetPlayOnEnable(playOnEnable);
        return source;
    }
    std::vector<MediaEvent> EventsOf(const AudioSource& s) const { return rec.EventsFor(s.GetInstanceId()); }
    // Names the main clip alone and is empty when that is silent, even while a one-shot still
    // sounds.
    std::string Playing(const AudioSource& s) const { return rec.PlayingClip(s.GetInstanceId()); }

    // Must stay the first member: members are initialised in the order they are declared, and the
    // three below are taken from this world.
    TestWorld world;
    engine::RecordingMediaBackend& rec;
    AudioClip* beep;
    AudioClip* blip;
};

}  // namespace

TEST_F(AudioSourceTest, PlayedClipEndsAfterItsLengthInUnscaledTime) {
    auto& source = MakeSource();
    source.SetClip(beep);
    // Stops scaled time altogether, so the clip can reach its end just by unscaled time.
    world.rt.GetTime().SetTimeScale(0);
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "beep");
    const auto events = EventsOf(source);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::AudioPlay);
    EXPECT_EQ(events[0].clip, "beep");
    EXPECT_EQ(events[0].clipId, beep->GetInstanceId());
    EXPECT_FALSE(events[0].loop);

    world.Seconds(0.45);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), 0.45, 1e-6);
    // 0.45 + 0.05 reaches the full 0.5 s. The clip counts as ended at that point, and its time
    // goes back to 0.
    world.Seconds(0.05);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "");
    EXPECT_EQ(source.GetTime(), 0);
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    auto& source = MakeSource();
    source.SetClip(beep);
    source.Play();
    world.Seconds(0.3);
    source.Play();
    // 0.7 s have passed since the first Play, more than the clip's 0.5 s, but just 0.4 s since the
    // second. Without a restart the source would be silent by now.
    world.Seconds(0.4);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "beep");
    EXPECT_EQ(EventsOf(source).size(), 2u);
}

TEST_F(AudioSourceTest, LoopingClipGoesOnUntilLoopIsTurnedOffThenFinishesItsPass) {
    auto& source = MakeSource();
    source.SetClip(beep);
    source.SetLoop(true);
    source.Play();
    // Two full passes of 0.5 s and 0.1 s of a third, hence the time of 0.1 below.
    world.Seconds(1.1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.GetTime(), 0.1, 1e-6);
    EXPECT_EQ(Playing(source), "beep");

    // Sends an update rather than a new play, so the pass goes on from 0.1: it still sounds at
    // 0.45 and ends at 0.5.
    source.SetLoop(false);
    EXPECT_EQ(EventsOf(source).back().kind, Kind::AudioUpdate);
    world.Seconds(0.35);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "beep");
    world.Seconds(0.05);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "");
}

TEST_F(AudioSourceTest, StopSilencesAndIsRecordedOnlyWhenSomethingSounds) {
    auto& source = MakeSource();
    // Nothing is sounding yet, so the backend is not told.
    source.Stop();
    EXPECT_TRUE(EventsOf(source).empty());

    source.SetClip(beep);
    source.Play();
    source.PlayOneShot(blip);
    // One call ends both the main clip and the one-shot.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(EventsOf(source).back().kind, Kind::AudioStop);
    EXPECT_EQ(Playing(source), "");
    EXPECT_TRUE(rec.PlayingOneShots(source.GetInstanceId()).empty());
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheClipAtScaledVolumeAndLeavesTheClipAlone) {
    auto& source = MakeSource();
    source.SetClip(beep);
    source.SetVolume(0.8f);
    source.Play();
    source.PlayOneShot(blip, 0.5f);

    EXPECT_EQ(source.GetClip(), engine::Ref<AudioClip>(beep));
    const auto events = EventsOf(source);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, Kind::AudioOneShot);
    EXPECT_EQ(events[1].clip, "blip");
    // The one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(events[1].volume, 0.4f);
    EXPECT_EQ(Playing(source), "beep");

    // The clip has ended; the longer one-shot still sounds.
    world.Seconds(0.6);
    // IsPlaying covers one-shots too, so it stays true after the main clip has ended at 0.5 s.
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Playing(source), "");
    EXPECT_EQ(rec.PlayingOneShots(source.GetInstanceId()), std::vector<std::string>{"blip"});
    // Runs out the rest of blip, of which 0.6 s have already passed.
    world.Seconds(blip->GetLength() - 0.6);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(rec.PlayingOneShots(source.GetInstanceId()).empty());
}

TEST_F(AudioSourceTest, OneShotWithoutAClipIsAnErrorLine) {
    auto& source = MakeSource();
    // A null clip is reported in the log and neither throws nor reaches the backend.
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(EventsOf(source).empty());
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_NE(world.Errors()[0].find("PlayOneShot"), std::string::npos);
}

TEST_F(AudioSourceTest, SilencedWhenItStopsBeingActiveAndEnabled) {
    const struct {
        const char* what;
        std::function<void(AudioSource&)> silence;
    } cases[] = {
        {"scene object deactivated", [](AudioSource& s) { s.GetSceneObject().SetActive(false); }},
        {"component disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"parent deactivated",
         [](AudioSource& s) { s.GetTransform().GetParent()->GetSceneObject().SetActive(false); }},
        {"component destroyed", [](AudioSource& s) { s.GetSceneObject().DestroyComponentNow(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A parent for every case, though just the "parent deactivated" one acts on it.
        auto& parent = world.rt.CreateSceneObject("screen");
        auto& source =
            world.rt.CreateSceneObject("speaker", &parent.GetTransform()).AddComponent<AudioSource>();
        // Taken before the silencing step, because the last case destroys the component and the
        // backend must still be asked about it.
        const int id = source.GetInstanceId();
        source.SetClip(beep);
        // A looping clip has no end of its own, so its silence must come from the step under test.
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(blip);
        c.silence(source);
        EXPECT_EQ(rec.EventsFor(id).back().kind, Kind::AudioStop);
        EXPECT_EQ(rec.PlayingClip(id), "");
        EXPECT_TRUE(rec.PlayingOneShots(id).empty());
        // A destroyed source cannot be asked, so for that case the backend's record alone decides.
        if (source.IsAlive()) {
            EXPECT_FALSE(source.IsPlaying());
        }
    }
}

TEST_F(AudioSourceTest, PlayOnEnableStartsTheClipEachTimeItIsEnabled) {
    auto& autoplay = MakeSource(true);
    auto& manual = MakeSource(false);
    for (AudioSource* s : {&autoplay, &manual}) {
        s->SetClip(beep);
        // The source was already enabled when it got its clip, so it has to go off and on again
        // for play-on-enable to act.
        s->GetSceneObject().SetActive(false);
        s->GetSceneObject().SetActive(true);
    }
    EXPECT_EQ(Playing(autoplay), "beep");
    EXPECT_EQ(Playing(manual), "");

    // Longer than the clip's 0.5 s, so the beep heard after enabling the component again is a new
    // start and not the old one going on.
    world.Seconds(1);
    autoplay.SetEnabled(false);
    autoplay.SetEnabled(true);
    EXPECT_EQ(Playing(autoplay), "beep");
}

TEST_F(AudioSourceTest, RefusesToPlayWhileInactive) {
    auto& source = MakeSource(false);
    source.SetClip(beep);
    source.GetSceneObject().SetActive(false);
    source.Play();
    source.PlayOneShot(blip);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(EventsOf(source).empty());
    // One warning for Play and one for PlayOneShot; neither call leaves a trace in the backend.
    EXPECT_EQ(world.Warnings().size(), 2u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsThePlayingOneButSettingTheSameKeepsIt) {
    auto& source = MakeSource();
    source.SetClip(beep);
    source.Play();
    source.SetClip(beep);
    EXPECT_EQ(Playing(source), "beep");
    // Stops the old clip without starting the new one, which waits for a Play.
    source.SetClip(blip);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(EventsOf(source).back().kind, Kind::AudioStop);
    EXPECT_EQ(Playing(source), "");
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingSound) {
    auto& source = MakeSource();
    // Volume is held within 0 to 1: 3 becomes 1 here and -1 becomes 0 below.
    source.SetVolume(3);
    EXPECT_EQ(source.GetVolume(), 1);
    source.SetClip(beep);
    source.Play();
    source.SetMute(true);
    source.SetVolume(-1);
    const auto events = EventsOf(source);
    // The play, then one event each for mute and volume. The volume set before playing adds no
    // event of its own.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[1].mute);
    EXPECT_EQ(events[2].volume, 0);
    // The state adds up the events: the later volume change must not undo the mute.
    const auto* state = rec.Audio(source.GetInstanceId());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->settings.mute);
    EXPECT_EQ(state->settings.volume, 0);
}

TEST_F(AudioSourceTest, TemplateFieldsSetTheSourceAndItPlaysWhenBuilt) {
    engine::Template tpl(nlohmann::json::parse(R"({
        "name": "Ringer",
        "components": [{"type": "engine.AudioSource",
                        "fields": {"clip": "beep", "volume": 0.5, "loop": true, "mute": false,
                                   "playOnEnable": true}}]
    })"),
                         false);
    auto& object = world.rt.Instantiate(tpl);
    auto* source = object.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetClip(), engine::Ref<AudioClip>(beep));
    EXPECT_TRUE(source->IsLooping());
    const auto events = EventsOf(*source);
    // A single play event that already carries the volume and loop from the template shows that
    // the fields are set before playback starts, not sent afterwards as updates.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::AudioPlay);
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    EXPECT_TRUE(events[0].loop);
    EXPECT_TRUE(world.Errors().empty());
    EXPECT_TRUE(world.Warnings().empty());
}
