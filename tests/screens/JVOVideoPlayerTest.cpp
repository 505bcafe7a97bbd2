// The background video: a uniform choice among all its clips, enabling and disabling its player.
#include "screens/JVOVideoPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"
#include "support/TestWorld.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The player and the backdrop share one scene object. The player starts disabled, so a later
// IsEnabled() can only be true because PlayRandomVideo enabled it. The fixture owns the clips, and
// the backdrop is handed bare pointers to them.
class JVOVideoPlayerTest : public ::testing::Test {
  protected:
    JVOVideoPlayerTest() {
        auto& object = world.rt.CreateSceneObject("Backdrop");
        player = &object.AddComponent<engine::VideoPlayer>();
        player->SetEnabled(false);
        backdrop = &object.AddComponent<JVOVideoPlayer>();
        backdrop->videoPlayer = player;
    }

    // All clips are built alike and differ only in their path. The tests tell them apart by the
    // name that follows from it: "Videos/clip0" is reported as "clip0".
    void GiveClips(int count) {
        for (int i = 0; i < count; ++i) {
            auto clip = std::make_unique<engine::VideoClip>("clip.mp4", 2.0, 10.0, 20, 36, 64);
            clip->SetPath("Videos/clip" + std::to_string(i));
            backdrop->videoClips.emplace_back(clip.get());
            clips.push_back(std::move(clip));
        }
    }
    // How often each clip was chosen in `draws` calls.
    std::map<std::string, int> Draw(int draws) {
        std::map<std::string, int> chosen;
        for (int i = 0; i < draws; ++i) {
            backdrop->PlayRandomVideo();
            // Read after each call, so the counts add up to `draws`, and a clip that was never
            // chosen has no entry at all.
            ++chosen[player->GetClip()->GetName()];
        }
        return chosen;
    }

    TestWorld world;
    std::vector<std::unique_ptr<engine::VideoClip>> clips;
    engine::VideoPlayer* player = nullptr;
    JVOVideoPlayer* backdrop = nullptr;
};

TEST_F(JVOVideoPlayerTest, TheCreationStepMakesItTheInstance) {
    // No frame has run yet, so adding the component is enough to register it. Destroying its
    // object must leave the static reference testing false.
    EXPECT_EQ(JVOVideoPlayer::Instance.Get(), backdrop);
    world.rt.DestroyNow(backdrop->GetSceneObject());
    EXPECT_FALSE(JVOVideoPlayer::Instance);
}

TEST_F(JVOVideoPlayerTest, EveryClipIsChosenWithEqualChancesTheLastOneToo) {
    GiveClips(4);
    const auto chosen = Draw(800);
    // This has to stop the test before the loop: a clip left out of the draw has no map entry, so
    // the bounds below would never look at it. A range that ended one short would give 3 names
    // here.
    ASSERT_EQ(chosen.size(), 4u) << "some clip was never chosen";
    for (const auto& [clip, times] : chosen) {
        // 200 expected each; the seeded source makes this exact run repeatable.
        EXPECT_GT(times, 150) << clip;
        EXPECT_LT(times, 250) << clip;
    }
}

TEST_F(JVOVideoPlayerTest, WithOneClipThatClipPlaysEveryTime) {
    GiveClips(1);
    // The matcher wants exactly one entry with all 20 draws, so another name or a missed call
    // fails it.
    EXPECT_THAT(Draw(20), ElementsAre(std::pair<const std::string, int>("clip0", 20)));
    EXPECT_TRUE(player->IsEnabled());
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(JVOVideoPlayerTest, StopDisablesThePlayerAndPlayStartsItAgainFromTheFirstFrame) {
    GiveClips(1);
    backdrop->PlayRandomVideo();
    // Moves the frame counter off 0. Otherwise the check for frame 0 after the restart would pass
    // even if nothing were rewound.
    world.Frames(30);
    ASSERT_GT(player->GetFrame(), 0);
    backdrop->StopVideo();
    EXPECT_FALSE(player->IsEnabled());
    EXPECT_FALSE(player->IsPlaying());
    auto* recorder = engine::RecordingMediaBackend::Of(world.rt);
    // The backend is asked as well as the component; an empty name means that it plays nothing for
    // this player.
    EXPECT_EQ(recorder->PlayingVideo(player->GetInstanceId()), "");

    backdrop->PlayRandomVideo();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->GetFrame(), 0);
    EXPECT_EQ(recorder->PlayingVideo(player->GetInstanceId()), "clip0");
}

TEST_F(JVOVideoPlayerTest, AnEmptyListStillEnablesThePlayerAndSaysSo) {
    backdrop->PlayRandomVideo();
    EXPECT_TRUE(player->IsEnabled());
    EXPECT_THAT(world.Warnings(), ElementsAre(HasSubstr("has no video clips to choose from")));
}

TEST_F(JVOVideoPlayerTest, WithoutAPlayerItFailsWithANullReference) {
    // With a clip in the list, the missing player is the one thing left that can fail.
    GiveClips(1);
    backdrop->videoPlayer = nullptr;
    EXPECT_THROW(backdrop->PlayRandomVideo(), engine::NullReferenceError);
    EXPECT_THROW(backdrop->StopVideo(), engine::NullReferenceError);
}

// While her video plays, the app's column stands at the right of a wide screen and the picture has the rest;
// stopped, the column is centred over the whole backdrop again.
TEST_F(JVOVideoPlayerTest, APlayingClipPutsTheCanvasBesideItAtWideShapes) {
    GiveClips(1);
    world.rt.GetDevice().screenWidth = 1920;
    world.rt.GetDevice().screenHeight = 1080;
    auto& canvas = world.rt.CreateSceneObject("Canvas").AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::Expand;
    // At a height of 1080 the column may be 1080 * 0.5625 = 607.5 wide, which comes out as 608.
    // Beside the clip it starts at 1920 - 608 = 1312, and the picture gets those 1312 pixels.
    // Centred, it starts at (1920 - 608) / 2 = 656.
    canvas.maxAspect = 0.5625f;
    backdrop->besideCanvas = &canvas;
    backdrop->PlayRandomVideo();
    EXPECT_EQ(canvas.ScreenArea(), (engine::Rect{1312, 0, 608, 1080}));
    EXPECT_EQ(engine::UiGeometry::BackdropArea(world.rt), (engine::Rect{0, 0, 1312, 1080}));
    backdrop->StopVideo();
    EXPECT_EQ(canvas.ScreenArea(), (engine::Rect{656, 0, 608, 1080}));
    EXPECT_EQ(engine::UiGeometry::BackdropArea(world.rt), (engine::Rect{0, 0, 1920, 1080}));
}

}  // namespace
