/*
 * Checks when a VideoPlayer starts, advances, loops and stops, and how the sound track follows the
 * picture. The fixture builds a player in a fresh world, the tests move time on or switch the
 * player's state, and results are read both from the player and from the headless recorder. The
 * recorder files picture and sound under the player's instance id. Times in the tests are chosen
 * so that the expected frame is the elapsed time multiplied by the clip's rate, rounded down.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include "MediaTestData.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/Error.h"
#include "engine/media/AudioClip.h"
#include "engine/media/MediaSystem.h"

using engine::MediaEvent;
using engine::VideoClip;
using engine::VideoPlayer;
using Kind = engine::MediaEvent::Kind;

namespace {

// loop.webm: 1 s at 25 fps; clip.mp4: 2 s at 10 fps.
class VideoPlayerTest : public ::testing::Test {
  protected:
    VideoPlayerTest()
        : world(MediaResources()),
          rec(*engine::RecordingMediaBackend::Of(world.rt)),
          loopClip(world.rt.GetResources().Load<VideoClip>("loop")),
          longClip(world.rt.GetResources().Load<VideoClip>("clip")) {}

    // The object is inactive while the component is added and given its clip, so the player is
    // enabled once, with everything in place. Activating it then starts playback at position 0.
    // With a null clip the player ends up enabled but idle.
    VideoPlayer& MakePlayer(VideoClip* clip) {
        auto& object = world.rt.CreateSceneObject("backdrop");
        object.SetActive(false);
        auto& player = object.AddComponent<VideoPlayer>();
        player.SetClip(clip);
        object.SetActive(true);
        return player;
    }
    // Gives the name of the clip the recorder holds as playing for this player, or an empty string
    // when none is.
    std::string Playing(const VideoPlayer& p) const { return rec.PlayingVideo(p.GetInstanceId()); }
    std::vector<MediaEvent> EventsOf(const VideoPlayer& p) const { return rec.EventsFor(p.GetInstanceId()); }

    // Must stay the first member: members are built in declaration order, and the recorder and
    // both clips are taken from this world.
    TestWorld world;
    engine::RecordingMediaBackend& rec;
    VideoClip* loopClip;
    VideoClip* longClip;
};

}  // namespace

TEST_F(VideoPlayerTest, EnabledPlayerPlaysItsClipLoopingInUnscaledTime) {
    // Scaled time stands still for the whole test, so any progress of the player proves that it
    // follows unscaled time.
    world.rt.GetTime().SetTimeScale(0);
    auto& player = MakePlayer(loopClip);
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(Playing(player), "loop");
    ASSERT_EQ(EventsOf(player).size(), 1u);
    EXPECT_EQ(EventsOf(player)[0].kind, Kind::VideoPlay);
    EXPECT_TRUE(EventsOf(player)[0].loop);

    world.Seconds(0.5);
    EXPECT_NEAR(player.GetTime(), 0.5, 1e-6);
    // 0.5 s at 25 fps is 12.5, rounded down to frame 12.
    EXPECT_EQ(player.GetFrame(), 12);
    const auto* state = rec.Video(player.GetInstanceId());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->frame, player.GetFrame());
    EXPECT_DOUBLE_EQ(state->time, player.GetTime());

    // Past the end it starts over, with no new start call.
    world.Seconds(0.75);
    EXPECT_TRUE(player.IsPlaying());
    // 0.5 and 0.75 make 1.25 s, which wraps to 0.25 s in a clip of 1 s; 0.25 at 25 fps is 6.25, so
    // frame 6.
    EXPECT_NEAR(player.GetTime(), 0.25, 1e-6);
    EXPECT_EQ(player.GetFrame(), 6);
    EXPECT_EQ(EventsOf(player).size(), 1u);
}

TEST_F(VideoPlayerTest, DisablingOrDeactivatingStopsAndEnablingStartsOver) {
    auto& player = MakePlayer(longClip);
    world.Seconds(1);
    player.SetEnabled(false);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetTime(), 0);
    EXPECT_EQ(Playing(player), "");
    EXPECT_EQ(EventsOf(player).back().kind, Kind::VideoStop);

    player.SetEnabled(true);
    EXPECT_EQ(Playing(player), "clip");
    // The first frame is shown by the start itself, before the world has run another frame.
    EXPECT_EQ(rec.Video(player.GetInstanceId())->frame, 0);
    // Time counts from the new start: 0.35 s at 10 fps is 3.5, so frame 3. Had the old position
    // been kept, it would be frame 13.
    world.Seconds(0.35);
    EXPECT_EQ(player.GetFrame(), 3);

    player.GetSceneObject().SetActive(false);
    EXPECT_EQ(Playing(player), "");
    // Two starts and two stops: the first enable, SetEnabled(false), SetEnabled(true) and the
    // deactivation.
    EXPECT_EQ(EventsOf(player).size(), 4u);
}

TEST_F(VideoPlayerTest, WithoutLoopItStopsAtTheEnd) {
    auto& player = MakePlayer(loopClip);
    // MakePlayer has already started the clip, but no frame has run since, so the position is
    // still 0 when looping is turned off.
    player.SetLoop(false);
    player.Play();
    world.Seconds(0.9);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetFrame(), 22);
    // The total of 1.05 s passes the end of the 1 s clip; without looping the player stops by
    // itself and tells the backend.
    world.Seconds(0.15);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(Playing(player), "");
    EXPECT_EQ(EventsOf(player).back().kind, Kind::VideoStop);
}

TEST_F(VideoPlayerTest, ANewClipOnAnEnabledPlayerStartsAtOnce) {
    // The backdrop pattern: the player waits enabled without a clip, then clips are swapped in.
    auto& player = MakePlayer(nullptr);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(EventsOf(player).empty());

    player.SetClip(loopClip);
    EXPECT_EQ(Playing(player), "loop");
    world.Seconds(0.5);
    player.SetClip(longClip);
    EXPECT_EQ(Playing(player), "clip");
    EXPECT_EQ(player.GetTime(), 0);
    player.SetClip(longClip);
    // One event for each clip. The swap went straight to a second start with no stop between, and
    // setting the clip that is already playing did nothing.
    EXPECT_EQ(EventsOf(player).size(), 2u);

    // Taking the clip away does need a stop, since no new start replaces the old picture.
    player.SetClip(nullptr);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(EventsOf(player).back().kind, Kind::VideoStop);
}

TEST_F(VideoPlayerTest, AClipSetWhileStoppedOrDisabledWaits) {
    auto& stopped = MakePlayer(loopClip);
    // An explicit Stop outlasts a clip change: the player is still enabled, yet the new clip
    // waits.
    stopped.Stop();
    stopped.SetClip(longClip);
    EXPECT_FALSE(stopped.IsPlaying());

    auto& disabled = MakePlayer(nullptr);
    disabled.SetEnabled(false);
    disabled.SetClip(loopClip);
    EXPECT_TRUE(EventsOf(disabled).empty());
    disabled.SetEnabled(true);
    EXPECT_EQ(Playing(disabled), "loop");

    auto& manual = MakePlayer(nullptr);
    manual.SetPlayOnEnable(false);
    // MakePlayer enabled the player before the setting was changed, so it is switched off and on
    // to be enabled under the new one.
    manual.SetEnabled(false);
    manual.SetEnabled(true);
    manual.SetClip(loopClip);
    EXPECT_FALSE(manual.IsPlaying());
    manual.Play();
    EXPECT_TRUE(manual.IsPlaying());
}

TEST_F(VideoPlayerTest, PlayOnAnInactivePlayerIsRefusedWithAWarning) {
    auto& player = MakePlayer(loopClip);
    // Deactivation ends the playback that MakePlayer began, so IsPlaying below reflects only the
    // refused Play.
    player.GetSceneObject().SetActive(false);
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(world.Warnings().size(), 1u);
}

TEST_F(VideoPlayerTest, TheSoundTrackPlaysWithThePictureAndStartsAgainWithEachPass) {
    VideoClip* talk = world.rt.GetResources().Load<VideoClip>("talk");
    // A fatal check, because GetSoundTrack throws for a clip that has no track.
    ASSERT_TRUE(talk->HasSoundTrack());
    EXPECT_FALSE(loopClip->HasSoundTrack());
    EXPECT_NEAR(talk->GetSoundTrack().GetLength(), 1.0, 0.05);
    EXPECT_EQ(talk->GetSoundTrack().GetName(), "talk");

    auto& player = MakePlayer(talk);
    const int id = player.GetInstanceId();
    EXPECT_TRUE(player.IsSoundPlaying());
    EXPECT_EQ(rec.PlayingClip(id), "talk");
    world.Seconds(0.5);
    EXPECT_EQ(rec.PlayingClip(id), "talk");
    ASSERT_NE(rec.Audio(id), nullptr);
    // The player was made before any frame ran, so its sound began at time 0, and half a second
    // later it is still that same start.
    EXPECT_NEAR(rec.Audio(id)->started, 0.0, 1e-6);

    // Each new pass of the picture starts its sound again, at the pass's own start.
    world.Seconds(0.75);
    EXPECT_EQ(rec.PlayingClip(id), "talk");
    // At 1.25 s the second pass is 0.25 s old, so the sound must have started at 1.0 s. The time
    // since that start equals the picture's position, which keeps the two in step.
    EXPECT_NEAR(world.rt.GetTime().UnscaledTime() - rec.Audio(id)->started, player.GetTime(), 1e-6);

    // Mute and level reach the playing track; stopping the picture stops the sound.
    player.SetSoundMute(true);
    player.SetSoundVolume(0.4f);
    EXPECT_TRUE(rec.Audio(id)->settings.mute);
    EXPECT_FLOAT_EQ(rec.Audio(id)->settings.volume, 0.4f);
    player.SetEnabled(false);
    EXPECT_EQ(rec.PlayingClip(id), "");
    EXPECT_FALSE(player.IsSoundPlaying());

    // A clip without a track silences the track of the one before.
    player.SetEnabled(true);
    EXPECT_EQ(rec.PlayingClip(id), "talk");
    // Mute belongs to the player and not to one playback, so it holds across disabling and
    // enabling.
    EXPECT_TRUE(rec.Audio(id)->settings.mute);
    player.SetClip(loopClip);
    EXPECT_EQ(rec.PlayingClip(id), "");
    EXPECT_EQ(Playing(player), "loop");
}

TEST_F(VideoPlayerTest, AClipWithoutASoundTrackSaysSo) {
    EXPECT_THROW(loopClip->GetSoundTrack(), engine::FormatError);
}
