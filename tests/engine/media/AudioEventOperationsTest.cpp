// The audio operations of event-list data: play and stop the target's audio source, and a clear failure for a
// target without one that leaves the list's other calls running.
#include "engine/media/AudioEventOperations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MediaTestData.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaSystem.h"
#include "engine/ui/EventList.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(AudioEventOperationsTest, DataCallsPlayAndStopTheTargetsSourceAndAMissingSourceFailsAlone) {
    TestWorld world(MediaResources());
    auto& speaker = world.rt.CreateSceneObject("Speaker");
    auto& source = speaker.AddComponent<engine::AudioSource>();
    source.SetPlayOnEnable(false);
    source.SetLoop(true);
    source.SetClip(world.rt.GetResources().Load<engine::AudioClip>("beep"));
    auto& silent = world.rt.CreateSceneObject("Silent");
    auto* recorder = engine::RecordingMediaBackend::Of(world.rt);

    engine::EventList play;
    play.calls = {{&silent, "PlayAudio", ""}, {&speaker, "PlayAudio", ""}};
    play.Invoke();
    EXPECT_EQ(recorder->PlayingClip(source.GetInstanceId()), "beep");
    EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("'Silent' has no engine.AudioSource")));

    source.PlayOneShot(world.rt.GetResources().Load<engine::AudioClip>("blip"));
    engine::EventList stop;
    stop.calls = {{&speaker, "StopAudio", ""}};
    stop.Invoke();
    EXPECT_EQ(recorder->PlayingClip(source.GetInstanceId()), "");
    EXPECT_FALSE(source.IsPlaying()) << "stopping silences the one-shots too";
}

}  // namespace
